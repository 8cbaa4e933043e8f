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
    "excellon": ["excellon", "text"],
    "cli/common": ["format", "platform", "run", "settings", "text", "translate"],
    "cli/prepare": ["cli/common", "excellon", "format", "platform", "run", "settings", "text", "translate"],
    "cli/check": ["cli/common", "excellon", "format", "platform", "run", "settings", "text", "translate"],
    "cli/convert": ["cli/common", "cli/prepare", "excellon", "format", "platform", "run", "settings", "text", "translate"],
    "cli/main.cpp": ["cli/common", "cli/convert", "cli/check", "cli/prepare"],
}
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
broken = []
for folder, below in allowed.items():
    root = pathlib.Path(folder)
    own = folder[len("src/"):] if folder.startswith("src/") else folder
    for path in [root] if root.is_file() else root.rglob("*"):
        if path.suffix not in (".h", ".cpp", ".c"):
            continue
        for name in include.findall(path.read_text(errors="replace")):
            # The command's folders are named by two parts, the core's and the reader's by one.
            top = "/".join(name.split("/")[:2]) if name.startswith("cli/") else name.split("/")[0]
            if top != own and top not in below:
                broken.append(f"{path}: includes {name}")
if broken:
    print("\n".join(broken))
    sys.exit(1)
print("layers: every include runs down")
RULES
