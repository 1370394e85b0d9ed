// The peer of arith.kas: the same loop over the same integers. Prints the
// loop's iterations per second and its checksum, in the lines run.sh reads.
'use strict';

const kLoops = 10000000;

function run() {
  let i = 0;
  let s = 0;
  while (i < kLoops) {
    s = (s + i * 3) & 1023;
    i = i + 1;
  }
  return s;
}

const start = process.hrtime.bigint();
const checksum = run();
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`ops_per_s ${(kLoops / seconds).toFixed(0)}`);
console.log(`checksum ${checksum}`);
