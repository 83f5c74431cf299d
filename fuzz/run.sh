#!/bin/sh
# fuzz/run.sh BUILD_DIR SECONDS: runs each fuzz target for SECONDS, starting from the seeds in
# fuzz/corpus/<target> and keeping what it finds new in BUILD_DIR/corpus/<target>. Stops at the
# first target that finds a crash, a broken check or a hang; the input is left in
# BUILD_DIR/artifacts.
set -e
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)

# The targets' files go to memory when it can be had; a crashed run leaves its files there,
# and they go with this directory.
shm=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && shm=/dev/shm
TMPDIR=$(mktemp -d "$shm/kro_fuzz.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

# target, and the largest input worth trying: side files and logs of a few screens, a data
# file of a few pages with a log of a few frames, a contacts file of a few cards.
for pair in sidefile:4096 calllog:4096 datafile:49152 contacts:8192; do
  target=${pair%%:*}
  max_len=${pair#*:}
  mkdir -p "$build/corpus/$target" "$build/artifacts"
  echo "fuzz_$target: $seconds s"
  "$build/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$build/corpus/$target" "$here/corpus/$target"
done
