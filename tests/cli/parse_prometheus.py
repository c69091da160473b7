#!/usr/bin/python3
# Reads Prometheus text on standard input with the official client's parser and prints every
# sample as JSON: [{"name", "labels", "value"}], or fails on text the parser refuses.
import json
import sys

from prometheus_client.parser import text_string_to_metric_families

samples = []
for family in text_string_to_metric_families(sys.stdin.read()):
    for sample in family.samples:
        samples.append({"family": family.name, "type": family.type, "name": sample.name,
                        "labels": sample.labels, "value": sample.value})
json.dump(samples, sys.stdout)
