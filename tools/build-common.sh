# Shared steps of ./play and ./test: install missing packages, configure once, build incrementally.
# Sourced, not run.

GX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Paths relative to the checkout let separate checkouts of the project share ccache's results.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$GX_ROOT}"

gx_jobs() {
  nproc 2>/dev/null || echo 2
}

# gx_build <build-dir> [cmake options...]
gx_build() {
  local dir="$1"; shift
  "$GX_ROOT/tools/ensure-packages"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$GX_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  fi
  cmake --build "$dir" -j "$(gx_jobs)"
}
