"""Data files a road starts from: records written by road_datafile through the records' own save, as the editors
save them, into a file the started program then opens (the file named on its command line)."""

import json
import os
import subprocess

from desktop import RoadError


def make_data_file(desktop, name, records):
    """Writes `records` (road_datafile's JSON objects) into a new data file in the desktop's Documents folder and
    answers its path."""
    tool = os.environ.get("TARVIN_ROAD_DATAFILE")
    if not tool:
        raise RoadError("TARVIN_ROAD_DATAFILE names no program")
    path = os.path.join(desktop.home, "Documents", name)
    listing = os.path.join(desktop.root, name + ".json")
    with open(listing, "w", encoding="utf-8") as f:
        json.dump(records, f)
    done = subprocess.run([tool, path, listing], env=desktop.env, capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        raise RoadError(f"road_datafile failed: {done.stderr.strip()}")
    return path
