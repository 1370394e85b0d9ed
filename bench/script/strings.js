// The peer of strings.kas: the same appends and restarts. Prints the loop's
// iterations per second and its checksum, in the lines run.sh reads.
'use strict';

const kLoops = 1000000;

function run() {
  let i = 0;
  let s = '';
  let restarts = 0;
  while (i < kLoops) {
    s = s + 'ab' + i;
    if (s.length >= 1000) {
      s = '';
      restarts = restarts + 1;
    }
    i = i + 1;
  }
  return restarts * 1000 + s.length;
}

const start = process.hrtime.bigint();
const checksum = run();
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`ops_per_s ${(kLoops / seconds).toFixed(0)}`);
console.log(`checksum ${checksum}`);
