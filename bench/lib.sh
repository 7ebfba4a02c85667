# The start the benchmarks share, sourced first: they run from the repository's root and
# work in a scratch folder removed on exit.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Configures and builds the preset $1, printing nothing unless it fails.
build_preset() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" >/dev/null
}
