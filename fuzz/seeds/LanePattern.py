#!/usr/bin/env python3
"""Writes the seeds of the LanePattern target (fuzz/corpus/LanePattern/) from the built-in races, circuits and
tuning sheet: every race's pattern on its own circuit as the race lays the user's lane, then cut, damaged and
extreme cases. The input layout is described at the top of fuzz/LanePattern.cpp.

    fuzz/seeds/LanePattern.py          # rewrites the seeds
"""
import json
import math
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "fuzz/corpus/LanePattern"
CIRCUITS = sorted((ROOT / "content/data/circuits").glob("*.json"))

LOOP, USER, REVERSE, NO_TOKEN, NO_LOCK, WALK_ONLY = 1, 2, 4, 8, 16, 32
STRAIGHT, RING, SHAPELESS = len(CIRCUITS), len(CIRCUITS) + 1, len(CIRCUITS) + 2
NAN, INF = float("nan"), float("inf")


def tuning():
    rows = json.loads((ROOT / "content/data/sheets/src/GlobalParameters.json").read_text())
    values = {row["Name"]: row["Value"] for row in rows}
    return {k: float(values[k]) for k in ("PatternVertexSpacing", "PatternBlockLength", "PatternNitroTokenSize",
                                          "PatternHeightOverRoad", "PatternLaneWidth")}


def circuit(name):
    for index, file in enumerate(CIRCUITS):
        if file.stem == name:
            data = json.loads(file.read_text())
            points = [(p["X"], p["Y"], p["Z"]) for p in data["Points"]]
            if data["Loop"]:
                points.append(points[0])
            length = sum(math.dist(a, b) for a, b in zip(points, points[1:]))
            return index, data, length
    raise SystemExit(f"no circuit {name}")


def seed(flags, circuit_index, length, start, finish, spacing, block, token, height, width, offset, text):
    header = struct.pack("<BB9f", flags, circuit_index, length, start, finish, spacing, block, token, height,
                         width, offset)
    return header + (text.encode("utf-8") if isinstance(text, str) else text)


def main():
    t = tuning()
    races = json.loads((ROOT / "content/data/sheets/src/Races.json").read_text())
    OUT.mkdir(parents=True, exist_ok=True)
    for old in OUT.iterdir():
        old.unlink()
    seeds = {}

    def race_seed(race, flags_extra=0, offset=-3.0, text=None, **override):
        index, data, length = circuit(race["Circuit"])
        flags = (LOOP if data["Loop"] else 0) | (REVERSE if data["Reverse"] else 0) | flags_extra
        values = dict(length=length, start=data["StartPercentage"], finish=data["FinishPercentage"],
                      spacing=t["PatternVertexSpacing"], block=t["PatternBlockLength"],
                      token=t["PatternNitroTokenSize"], height=t["PatternHeightOverRoad"],
                      width=t["PatternLaneWidth"], offset=offset)
        values.update(override)
        return seed(flags, override.get("circuit", index), values["length"], values["start"], values["finish"],
                    values["spacing"], values["block"], values["token"], values["height"], values["width"],
                    values["offset"], race["Pattern"] if text is None else text)

    by_id = {race["RaceId"]: race for race in races}
    # Every built-in race as the user's lane; one as the opponent's.
    for race in races:
        seeds[f"race-{race['RaceId']}"] = race_seed(race, USER)
    reg = by_id["REG_03"]
    loop = by_id["TUT1_MIXED"]
    seeds["opponent-REG_03"] = race_seed(reg, 0, offset=3.0)

    # Cut and damaged patterns.
    pattern = reg["Pattern"]
    seeds["cut-REG_03-half"] = race_seed(reg, USER, text=pattern[: len(pattern) // 2])
    seeds["cut-REG_03-in-a-gap"] = race_seed(reg, USER, text=pattern[:1])
    seeds["cut-header"] = race_seed(reg, USER)[:21]
    seeds["cut-header-only"] = race_seed(reg, USER, text="")
    seeds["empty"] = b""
    seeds["damaged-junk-and-tabs"] = race_seed(reg, USER, text=pattern.replace(" ", "\t", 3).replace("oo", "ox", 2))
    seeds["damaged-comma-decimals"] = race_seed(reg, USER, text="2,5--o1.5o0,25-- 1.2.3---")
    seeds["damaged-other-scripts"] = race_seed(
        reg, USER, text="\u0663\u0664-- \uff11\uff12oo \u00b2-- \u2460o\u3007--\u00e9o")
    seeds["damaged-broken-utf8"] = race_seed(reg, USER, text=b"--\xc3o\xe2\x82 12\xff--\xf0\x9f--")
    seeds["damaged-unreadable-groups"] = race_seed(reg, USER, text="12abc-- 1e o 1e+-- 0x10oo 1_000--")

    # Extreme gaps and runs.
    seeds["gaps-huge-on-a-loop"] = race_seed(loop, USER, text="3e38 3e38--oo 1e39--")
    seeds["gaps-huge-on-an-open-road"] = race_seed(reg, USER, text="3e38--oo")
    seeds["runs-long-lane"] = race_seed(loop, USER, text="-" * 3000)
    seeds["runs-many-tokens"] = race_seed(loop, USER, text="o" * 3000)

    # Extreme tuning values.
    extremes = {
        "spacing-zero": dict(spacing=0.0),
        "spacing-negative": dict(spacing=-0.5),
        "spacing-nan": dict(spacing=NAN),
        "spacing-infinite": dict(spacing=INF),
        "spacing-tiny": dict(spacing=1e-6),
        "spacing-huge": dict(spacing=3e38),
        "block-zero": dict(block=0.0),
        "block-nan": dict(block=NAN),
        "block-tiny": dict(block=1e-30),
        "block-huge": dict(block=3e38),
        "token-size-nan": dict(token=NAN),
        "token-size-negative": dict(token=-2.0),
        "width-zero": dict(width=0.0),
        "width-nan": dict(width=NAN),
        "width-huge": dict(width=3e38),
        "height-infinite": dict(height=INF),
        "offset-huge": dict(offset=-3e38),
        "start-past-the-finish": dict(start=1e30),
        "start-nan": dict(start=NAN),
        "finish-nan": dict(finish=NAN),
        "finish-negative": dict(finish=-100.0),
    }
    for name, override in extremes.items():
        seeds[f"tuning-{name}"] = race_seed(reg, USER, **override)
        seeds[f"tuning-{name}-on-a-loop"] = race_seed(loop, USER, **override)

    # Roads of the target's own making, and missing templates.
    seeds["road-straight-short"] = race_seed(reg, USER, circuit=STRAIGHT, length=1.0, start=0.0, finish=100.0)
    seeds["road-straight-nan"] = race_seed(reg, USER, circuit=STRAIGHT, length=NAN)
    seeds["road-ring-long"] = race_seed(loop, USER | LOOP, circuit=RING, length=100000.0)
    seeds["road-ring-huge-walk"] = race_seed(loop, USER | LOOP, circuit=RING, length=3e38)
    seeds["road-without-length"] = race_seed(reg, USER, circuit=SHAPELESS, length=0.0)
    seeds["road-reverse-loop"] = race_seed(loop, USER | LOOP | REVERSE)
    seeds["templates-missing"] = race_seed(reg, USER | NO_TOKEN | NO_LOCK)

    # The walk alone, up to its caps: a lane of the finest spacing, a run of the shortest blocks, every race.
    seeds["walk-spacing-tiny"] = race_seed(loop, USER | WALK_ONLY, spacing=1e-6)
    seeds["walk-block-tiny"] = race_seed(loop, USER | WALK_ONLY, block=1e-30, text="o" * 5000)
    seeds["walk-all-races"] = race_seed(loop, USER | WALK_ONLY, text=" ".join(r["Pattern"] for r in races))

    for name, data in seeds.items():
        (OUT / name).write_bytes(data)
    print(f"{len(seeds)} seeds in {OUT.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
