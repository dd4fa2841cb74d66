#!/usr/bin/env python3
"""Writes the hand-made seeds of corpus/write_frame_pages and corpus/pdf_interface,
spelled in the byte layout that FuzzInput decodes. Cases the fuzzers found are
added to the corpus folders beside these, minimised."""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
SPECIAL = {"nan": 29, "inf": 27, "-inf": 28, "max": 25, "tiny": 16, "3pt": 8, "14400pt": 9, "-0": 1}


def mm(value):
    """A double: eighths of a millimetre, a special value by name, or thousandths."""
    if isinstance(value, str):
        return bytes([1, SPECIAL[value]])
    if float(value * 8).is_integer() and -32768 <= value * 8 < 32768:
        return bytes([3]) + struct.pack("<h", int(value * 8))
    return bytes([2]) + struct.pack("<i", round(value * 1000))


def text(data, *, extra=b""):
    return struct.pack("<H", len(data)) + data + extra


def frame_pages(outer=(230, 317), inner=(210, 297), line=0.1, offset=(10, 10), chop=0, pages=1,
                path=0, older=0, name=b"", page_text=b"Test page"):
    out = mm(outer[0]) + mm(inner[0]) + mm(inner[1]) + mm(outer[1]) + mm(line) + mm(offset[0]) + mm(offset[1])
    out += bytes([chop]) + struct.pack("<H", pages + 5) + bytes([path, older])
    if path == 203:
        out += text(name)
    return out + text(page_text)


FRAME_PAGES = {
    "defaults": frame_pages(),
    "three_chopped_pages_over_older_file": frame_pages(chop=150, pages=3, older=1, outer=(210.5, 297.3)),
    "utf8_rtl_emoji": frame_pages(page_text="Grüße € שלום مرحبا 🙂 日本".encode()),
    "invalid_utf8_and_controls": frame_pages(page_text=b"a\xff\xc3(\xed\xa0\x80\x01\x7f\x81\x9d\ttab\nline\x00after"),
    "zero_pages": frame_pages(pages=0, older=1),
    "negative_pages": frame_pages(pages=-5),
    "missing_folder": frame_pages(path=201),
    "folder_at_path": frame_pages(path=202),
    "long_name": frame_pages(path=203, name=b"n" * 240 + b".pdf"),
    "dot_name": frame_pages(path=203, name=b".."),
    "nan_width": frame_pages(outer=("nan", 317), older=1),
    "infinite_offset": frame_pages(offset=("inf", 10)),
    "negative_line_width": frame_pages(line=-0.5),
    "page_size_limits": frame_pages(outer=("3pt", "14400pt"), chop=150),
    "huge_inner_frame": frame_pages(inner=("max", "max")),
    "tiny_values": frame_pages(inner=("tiny", "-0"), offset=("tiny", 0)),
    "fifty_pages": frame_pages(pages=50, page_text=b"(x) \\ y"),
}


def op(number):
    return bytes([number])


def plain(pick=0):
    return bytes([pick])


def interface_document(page_width=595, text_line=b"Hello (world)", options=0):
    out = op(1) + plain(0) + bytes([1]) + plain(0)                       # begin_document a.pdf
    out += op(3) + plain(0) + text("Tïtle".encode())                     # set_info Title
    out += op(4) + mm(page_width) + mm(842) + plain(0)                     # begin_page_ext
    out += op(7) + plain(0) + plain(0) + bytes([1]) + plain(0)           # load_font Helvetica-Bold host
    out += op(8) + struct.pack("<H", 2) + mm(12)                           # setfont 0, 12
    out += op(9) + text(text_line) + bytes([1]) + mm(100) + mm(700) + plain(options)  # fit_textline
    out += op(11) + mm(0.5)                                                # setlinewidth
    out += op(12) + mm(10) + mm(10) + op(14) + mm(100) + mm(100) + op(16)  # moveto lineto stroke
    out += op(6) + plain(0)                                                # end_page_ext
    out += op(2) + plain(0)                                                # end_document
    return out


INTERFACE = {
    "one_page_document": interface_document(),
    "bad_option_list": interface_document(options=4),
    "page_too_wide": interface_document(page_width=20000),
    "lineto_without_moveto": op(1) + plain(0) + bytes([1]) + plain(0) + op(4) + mm(100) + mm(100) + plain(0)
    + op(14) + mm(1) + mm(1) + op(17) + op(2) + plain(0),
    "end_without_pages_then_null_calls": op(1) + plain(6) + bytes([1]) + plain(0) + op(2) + plain(0) + op(18) + op(17),
    "renew_mid_document": op(1) + plain(0) + bytes([1]) + plain(0) + op(4) + mm(100) + mm(100) + plain(0) + op(19)
    + op(0) + plain(1) + plain(0),
    "begin_in_missing_folder": op(1) + plain(3) + bytes([1]) + plain(0) + op(1) + plain(5) + bytes([1]) + plain(0),
}

for folder, seeds in (("write_frame_pages", FRAME_PAGES), ("pdf_interface", INTERFACE)):
    target = HERE / "corpus" / folder
    target.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (target / name).write_bytes(data)
