# Shared steps of ./play and ./test: install missing packages, configure once, build incrementally.
# Sourced, not run.

GX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Paths relative to the checkout let separate checkouts of the project share ccache's results.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$GX_ROOT}"

# GX_JOBS caps the build's and the tests' parallelism when other builds share the machine.
gx_jobs() {
  if [ -n "${GX_JOBS:-}" ]; then
    echo "$GX_JOBS"
  else
    nproc 2>/dev/null || echo 2
  fi
}

# gx_configure <build-dir> [cmake options...]: installs what is missing and configures once.
gx_configure() {
  local dir="$1"; shift
  "$GX_ROOT/tools/ensure-packages"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$GX_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  fi
}

# gx_build <build-dir> [cmake options...]: everything, tests and tools included.
gx_build() {
  gx_configure "$@"
  cmake --build "$1" -j "$(gx_jobs)"
}

# gx_build_program <build-dir> [cmake options...]: only the program and the resources it reads.
gx_build_program() {
  gx_configure "$@"
  cmake --build "$1" -j "$(gx_jobs)" --target gx_play
}

# gx_build_resources <build-dir> [cmake options...]: only the resources (and the tools that make them).
gx_build_resources() {
  gx_configure "$@"
  cmake --build "$1" -j "$(gx_jobs)" --target gx_resources
}
