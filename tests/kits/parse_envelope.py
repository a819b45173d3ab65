"""Reads an envelope file with the protocol's own Python library and prints it as one JSON object:
{"headers": {...}, "items": [{"headers": {...}, "json": <payload parsed as JSON>}, ...]}.
Exits non-zero when the library cannot read the envelope."""
import json
import sys

from sentry_sdk.envelope import Envelope

with open(sys.argv[1], "rb") as f:
    envelope = Envelope.deserialize(f.read())
items = []
for item in envelope.items:
    payload = item.payload
    parsed = payload.json if payload.json is not None else json.loads(payload.get_bytes().decode("utf-8"))
    items.append({"headers": item.headers, "json": parsed})
print(json.dumps({"headers": envelope.headers, "items": items}, ensure_ascii=False))
