# The layer rule: each folder includes only from the folders below it, so that the module never
# depends on the command and the core never on its faces. A line per folder: the folders whose
# headers its files may include (beside its own and the standard library's).
set -euo pipefail
python3 - <<'RULES'
import pathlib, re, sys

allowed = {
    "src/text": [],
    "src/format": ["text"],
    "src/platform": ["text"],
    "src/settings": ["platform", "text"],
    "src/translate": ["format", "platform", "settings", "text"],
    "src/run": ["format", "platform", "settings", "text", "translate"],
    "src/entry": ["run", "platform", "translate", "kaltrovin.h"],
    "excellon": ["excellon", "text", "platform"],
    "cli": ["cli", "excellon", "format", "platform", "run", "settings", "text", "translate"],
}
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
broken = []
for folder, below in allowed.items():
    own = folder.split("/")[-1]
    for path in pathlib.Path(folder).rglob("*"):
        if path.suffix not in (".h", ".cpp", ".c"):
            continue
        for name in include.findall(path.read_text(errors="replace")):
            top = name.split("/")[0]
            if top != own and top not in below:
                broken.append(f"{path}: includes {name}")
if broken:
    print("\n".join(broken))
    sys.exit(1)
print("layers: every include runs down")
RULES
