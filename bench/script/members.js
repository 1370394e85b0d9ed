// The peer of members.kas: the same member updates of one object literal.
// Prints the loop's iterations per second and its checksum, in the lines run.sh reads.
'use strict';

const kLoops = 10000000;

function run() {
  const o = { x: 0, y: 0 };
  for (let i = 0; i < kLoops; i = i + 1) {
    o.x = (o.x + i) & 1023;
    o.y = o.x;
  }
  return o.y;
}

const start = process.hrtime.bigint();
const checksum = run();
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`ops_per_s ${(kLoops / seconds).toFixed(0)}`);
console.log(`checksum ${checksum}`);
