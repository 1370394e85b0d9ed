// The peer of bench_script_gc: the same chain of 100,000 live objects, each
// with an integer member and a member naming the previous one, the newest
// held by a global; times gc() over the chain. Prints the median pause of
// the timed collections and the chain's checksum (the sum of the integer
// members, walked from the newest), in the lines run.sh reads.
'use strict';

const kObjects = 100000;
const kTimedCollections = 25;

let newest = null;
for (let i = 0; i < kObjects; ++i) newest = { n: i, prev: newest };
globalThis.chain = newest;

for (let i = 0; i < 3; ++i) gc();
const pauses = [];
for (let i = 0; i < kTimedCollections; ++i) {
  const start = process.hrtime.bigint();
  gc();
  pauses.push(Number(process.hrtime.bigint() - start) / 1e6);
}
pauses.sort((a, b) => a - b);

let checksum = 0n;
for (let object = globalThis.chain; object !== null; object = object.prev) checksum += BigInt(object.n);

console.log(`pause_ms ${pauses[Math.floor(pauses.length / 2)].toFixed(4)}`);
console.log(`checksum ${checksum}`);
