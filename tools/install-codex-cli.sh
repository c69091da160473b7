#!/usr/bin/env bash
# Installs the pinned Codex CLI that the real-CLI test talks to, outside the repository, and
# prints the path of its executable.
set -euo pipefail
version=0.177.3
prefix="${METERLY_CODEX_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/meterly-ci/codex-$version}"
cli="$prefix/node_modules/.bin/codex"
if [[ ! -x "$cli" ]]; then
    if ! command -v npm >/dev/null; then
        as_root=()
        [[ $(id -u) -eq 0 ]] || as_root=(sudo)
        "${as_root[@]}" apt-get update -qq >&2
        DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq npm >&2
    fi
    mkdir -p "$prefix"
    npm install --prefix "$prefix" --no-audit --no-fund --loglevel=error \
        "@openai/codex@$version" >&2
fi
echo "$cli"
