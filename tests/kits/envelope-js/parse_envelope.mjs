// Reads an envelope file with the protocol's own JavaScript library and prints it as one JSON object,
// as parse_envelope.py does, each item with the data category the library files it under:
// {"headers": {...}, "items": [{"headers": {...}, "json": <payload parsed as JSON>, "category": "..."}, ...]}.
// Exits non-zero when the library cannot read the envelope.
import { readFileSync } from "node:fs";
import { envelopeItemTypeToDataCategory, parseEnvelope } from "@sentry/core";

const [headers, items] = parseEnvelope(new Uint8Array(readFileSync(process.argv[2])));
const decoder = new TextDecoder("utf-8", { fatal: true });
const out = items.map(([itemHeaders, payload]) => ({
  headers: itemHeaders,
  json: payload instanceof Uint8Array ? JSON.parse(decoder.decode(payload)) : payload,
  category: envelopeItemTypeToDataCategory(itemHeaders.type),
}));
process.stdout.write(JSON.stringify({ headers, items: out }) + "\n");
