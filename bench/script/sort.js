// The peer of sort.kas: 1,000 generated integers pushed and sorted by the
// default (text) comparison, per round. Prints rounds per second and the
// checksum, in the lines run.sh reads.
'use strict';

const kRounds = 2000;

function run() {
  let x = 1;
  let a = [];
  for (let round = 0; round < kRounds; round = round + 1) {
    a = [];
    for (let j = 0; j < 1000; j = j + 1) {
      x = (x * 75 + 74) & 16777215;
      a.push(x);
    }
    a.sort();
  }
  return a[0];
}

const start = process.hrtime.bigint();
const checksum = run();
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`ops_per_s ${(kRounds / seconds).toFixed(0)}`);
console.log(`checksum ${checksum}`);
