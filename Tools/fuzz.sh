#!/usr/bin/env bash
# Fuzzes every reader of outside data: builds the fuzz targets with clang
# (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) into build-fuzz/,
# seeds their corpora from the default data, and runs each target for the
# given seconds (default 300), LW_FUZZ_JOBS (default 6) at a time. With
# LW_FUZZ_SEED set, every target mutates from that seed, so a short run walks
# the same inputs each time (CI's brief run).
#
#   Tools/fuzz.sh [seconds [Reader...]]     (Readers: Archive, Profiles, Image...; default all)
#
# Each target keeps its corpus in build-fuzz/corpus/<Reader>/ between runs and
# its log in build-fuzz/logs/<Reader>.log. Inputs that crash, hang, leak or
# trip a sanitizer are kept in build-fuzz/findings/<Reader>/ (emptied at the
# start of each run); the script then fails, naming them.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

seconds=${1:-300}
shift $(($# > 0 ? 1 : 0))
jobs=${LW_FUZZ_JOBS:-6}
fuzz_build="$LW_ROOT/build-fuzz"

# The default data comes from the ordinary build.
if [ ! -f "$LW_BUILD/data/data.dat" ]; then
  cmake -S "$LW_ROOT" -B "$LW_BUILD" -G Ninja
  cmake --build "$LW_BUILD" --parallel "$jobs" --target game_data
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$LW_ROOT" -B "$fuzz_build" -G Ninja -DLW_FUZZ=ON -DLW_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS=-O1 -DCMAKE_CXX_FLAGS=-O1 "${launcher[@]}" >/dev/null
cmake --build "$fuzz_build" --parallel "$jobs" --target fuzz_all

cd "$fuzz_build"
./fuzz_seeds "$LW_BUILD/data" seeds
rm -rf findings
mkdir -p corpus logs findings

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# The targets that read an input beside the rest of the game's data (a level
# over the sheets and sprite sets) mount the default data from here.
export LW_FUZZ_DATA="$LW_BUILD/data"

run_target() {
  local reader=$1
  mkdir -p "corpus/$reader" "findings/$reader"
  local start=$SECONDS status
  # A target's dictionary (its format's words and edge numbers), when it has one.
  local dict=()
  [ -f "$LW_ROOT/Tests/Fuzz/$reader.dict" ] && dict=(-dict="$LW_ROOT/Tests/Fuzz/$reader.dict")
  # -timeout: an input that takes longer is a hang. -rss_limit_mb leaves room
  # for a picture of the largest texture size decoded and converted.
  if "./fuzz_$reader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 ${LW_FUZZ_SEED:+-seed=$LW_FUZZ_SEED} "${dict[@]}" \
       -artifact_prefix="findings/$reader/" "corpus/$reader" "seeds/$reader" >"logs/$reader.log" 2>&1; then
    status=clean
  else
    status=FINDING
  fi
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "logs/$reader.log" | tail -n 1)
  printf '%-12s %-8s %5ss %10s runs  %5s corpus files\n' "$reader" "$status" $((SECONDS - start)) \
    "${runs:-?}" "$(ls "corpus/$reader" | wc -l)"
}

readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  for target in fuzz_*; do
    [ "$target" = fuzz_seeds ] || readers+=("${target#fuzz_}")
  done
fi
echo "Fuzzing ${#readers[@]} readers for ${seconds}s each, $jobs at a time"
for reader in "${readers[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run_target "$reader" &
done
wait

findings=$(find findings -type f | sort)
if [ -n "$findings" ]; then
  echo "Findings (see build-fuzz/logs/<Reader>.log):" >&2
  echo "$findings" >&2
  exit 1
fi
echo "No findings."
