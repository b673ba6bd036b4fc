#!/usr/bin/env python3
"""Writes the seed files of wav_reader_fuzzer into the folder given (tests/dsp/io/fuzz/corpus):
small WAV files of every accepted layout and a few near misses, built here from the format's
definition."""
import struct
import sys
from pathlib import Path


def chunk(cid, body):
    pad = b"\0" if len(body) % 2 else b""
    return cid + struct.pack("<I", len(body)) + body + pad


def fmt(tag, channels, rate, bits, extensible_subtag=None):
    align = channels * bits // 8
    body = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    if extensible_subtag is not None:
        # cbSize 22, valid bits, channel mask, then the sub-format GUID: the tag, then the fixed tail
        guid = struct.pack("<H", extensible_subtag) + b"\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71"
        body += struct.pack("<HHI", 22, bits, channels) + guid
    return chunk(b"fmt ", body)


def riff(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main(folder):
    out = Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    pcm16 = struct.pack("<8h", 0, 32767, -32768, 1, -1, 1000, -1000, 0)
    pcm24 = b"".join(v.to_bytes(3, "little", signed=True) for v in (0, 8388607, -8388608, 1, -1, 4096))
    pcm32 = struct.pack("<4i", 0, 2147483647, -2147483648, 12345)
    flt = struct.pack("<4f", 0.0, 1.0, -1.0, 0.25)
    seeds = {
        "mono16": riff(fmt(1, 1, 44100, 16), chunk(b"data", pcm16)),
        "stereo24": riff(fmt(1, 2, 48000, 24), chunk(b"data", pcm24)),
        "mono32int": riff(fmt(1, 1, 96000, 32), chunk(b"data", pcm32)),
        "stereoFloat": riff(fmt(3, 2, 44100, 32), chunk(b"data", flt)),
        "extensibleFloat": riff(fmt(0xFFFE, 1, 48000, 32, extensible_subtag=3), chunk(b"data", flt)),
        "listBeforeData": riff(fmt(1, 1, 44100, 16), chunk(b"LIST", b"INFOdata text"), chunk(b"data", pcm16)),
        "dataBeforeFmt": riff(chunk(b"data", pcm16), fmt(1, 1, 44100, 16)),
        "declaredSizeTooLarge": riff(fmt(1, 1, 44100, 16), b"data" + struct.pack("<I", 0x7FFFFFF0) + pcm16),
        "oddChunkPadding": riff(chunk(b"JUNK", b"abc"), fmt(1, 2, 22050, 16), chunk(b"data", pcm16)),
        "eightBitRefused": riff(fmt(1, 1, 8000, 8), chunk(b"data", b"\x80\x7f\x00\xff")),
    }
    for name, data in seeds.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "corpus")
