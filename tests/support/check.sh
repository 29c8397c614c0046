# SPDX-License-Identifier: MIT
# Sourced by the checks written as scripts: they stop at the first error,
# work in a scratch folder that goes when they end, and fail with a reason.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
