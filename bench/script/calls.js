// The peer of calls.kas: one call of a two-argument function per iteration.
// Prints the loop's iterations per second and its checksum, in the lines run.sh reads.
'use strict';

const kLoops = 10000000;

function add(a, b) {
  return (a + b) & 1023;
}

function run() {
  let s = 0;
  for (let i = 0; i < kLoops; i = i + 1) s = add(s, i);
  return s;
}

const start = process.hrtime.bigint();
const checksum = run();
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`ops_per_s ${(kLoops / seconds).toFixed(0)}`);
console.log(`checksum ${checksum}`);
