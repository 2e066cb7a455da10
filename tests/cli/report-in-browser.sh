#!/usr/bin/env bash
# The mix report as a browser shows it: prismet-analyze writes the report of a short
# file that clips for a second, headless Chromium renders it (the screenshot is kept)
# and its DOM must hold the six cards with the figures the JSON output gives.
# Usage: report-in-browser.sh PRISMET_ANALYZE SCREENSHOT.png
set -u
analyze=$1
screenshot=$2
mkdir -p "$(dirname "$screenshot")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

browser=$(command -v chromium || command -v chromium-browser) || { echo "chromium is not installed"; exit 1; }

sox -n -r 48000 -c 2 -b 24 "$work/a.wav" synth 4 sine 1000 gain -18
sox -n -r 48000 -c 2 -b 24 "$work/b.wav" synth 1 sine 997 gain -0.1
sox "$work/a.wav" "$work/b.wav" "$work/a.wav" "$work/mix.wav"
"$analyze" --json --report "$work/mix.html" "$work/mix.wav" >"$work/mix.json" || { echo "prismet-analyze failed"; exit 1; }

run() { timeout 60 "$browser" --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --hide-scrollbars --user-data-dir="$work/profile" "$@" 2>/dev/null; }
run --window-size=1100,760 --screenshot="$screenshot" "file://$work/mix.html" >/dev/null
[ -s "$screenshot" ] || { echo "no screenshot"; exit 1; }
run --dump-dom "file://$work/mix.html" >"$work/dom.html"

python3 - "$work/dom.html" "$work/mix.json" <<'PY'
import html.parser, json, sys

class Cards(html.parser.HTMLParser):
    """Collects the text of every .card's value and label."""
    def __init__(self):
        super().__init__()
        self.stack, self.cards, self.text = [], [], None
    def handle_starttag(self, tag, attrs):
        cls = dict(attrs).get("class", "")
        self.stack.append(cls)
        if cls == "card":
            self.cards.append({})
        elif cls in ("v", "l") and "card" in self.stack:
            self.text = cls
    def handle_endtag(self, tag):
        self.stack.pop()
        self.text = None
    def handle_data(self, data):
        if self.text and self.cards:
            self.cards[-1][self.text] = self.cards[-1].get(self.text, "") + data

parser = Cards()
parser.feed(open(sys.argv[1], encoding="utf-8").read())
figures = json.load(open(sys.argv[2]))[0]
cards = {c["l"]: c["v"] for c in parser.cards}
print("cards:", cards)
expected = ["Integrated", "Max Short-term", "Max True Peak", "Loudness Range", "Min Correlation", "Incidents"]
assert list(cards) == expected, list(cards)
value = lambda label, unit: float(cards[label].removesuffix(unit))
assert cards["Integrated"].endswith(" LUFS") and abs(value("Integrated", " LUFS") - figures["integratedLufs"]) <= 0.06
assert abs(value("Max Short-term", " LUFS") - figures["maxShortTermLufs"]) <= 0.06
assert abs(value("Max True Peak", " dBTP") - figures["maxTruePeakDbtp"]) <= 0.06
assert cards["Loudness Range"].endswith(" LU")
assert abs(float(cards["Min Correlation"]) - figures["minCorrelation"]) <= 0.02
assert cards["Incidents"] == "1", cards["Incidents"]
PY
