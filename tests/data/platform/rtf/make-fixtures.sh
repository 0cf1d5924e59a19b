#!/usr/bin/env bash
# Makes the RTF test fixtures that LibreOffice writes, from the source documents beside this script:
# libreoffice-source.html (bold, colours, Cyrillic and Chinese text, a table, a list, a link, a PNG and a JPEG
# picture) becomes libreoffice.rtf. Run once when a source changes and commit the result; the tests read the
# committed file and do not need LibreOffice for it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
soffice -env:UserInstallation="file://$work/profile" --headless --norestore --nologo \
  --infilter="HTML (StarWriter)" --convert-to rtf --outdir "$work" "$here/libreoffice-source.html" >/dev/null
mv "$work/libreoffice-source.rtf" "$here/libreoffice.rtf"
