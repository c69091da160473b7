#!/usr/bin/env bash
# Installs Codex CLI versions for the real-CLI test, each outside the repository in a folder of
# its own, and prints their executables joined by ':' (the form METERLY_REAL_CODEX takes). Without
# arguments: every version the test knows, oldest first; else the versions given.
set -euo pipefail
versions=("$@")
[[ ${#versions[@]} -gt 0 ]] || versions=(0.100.0 0.140.0 0.160.0 0.177.3)
root="${METERLY_CODEX_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/meterly-ci}"

install_npm() {
    command -v npm >/dev/null && return
    as_root=()
    [[ $(id -u) -eq 0 ]] || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq npm >&2
}

clis=()
for version in "${versions[@]}"; do
    prefix="$root/codex-$version"
    cli="$prefix/node_modules/.bin/codex"
    if [[ ! -x "$cli" ]]; then
        install_npm
        mkdir -p "$prefix"
        npm install --prefix "$prefix" --no-audit --no-fund --loglevel=error \
            "@openai/codex@$version" >&2
    fi
    clis+=("$cli")
done
(IFS=:; echo "${clis[*]}")
