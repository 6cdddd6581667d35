#!/usr/bin/env python3
"""The layering check against a small tree of planted includes (tests/fixtures/layering):
it must report exactly the bad ones, and pass the real tree."""
import contextlib
import io
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

SOURCE_ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FIXTURE = os.path.join(SOURCE_ROOT, "tests", "fixtures", "layering")

# Every line of the fixture that breaks the layers, and how; nothing else may be reported.
EXPECTED = {
    ("gfx/Brush.cpp", 4, "up", "ui/Form.h"),
    ("gfx/Brush.cpp", 5, "up", "gfx/vector/Facade.h"),
    ("gfx/Brush.cpp", 6, "agg", "agg_basics.h"),
    ("text/Shaper.cpp", 2, "agg", "agg_trans_affine.h"),
    ("ui/Form.h", 3, "desktop", "QWidget"),
    ("ui/Form.h", 4, "desktop", "QtCore/QString"),
    ("ui/Form.h", 5, "desktop", "xcb/xcb.h"),
    ("ui/Form.h", 6, "desktop", "X11/keysym.h"),
    ("ui/Form.h", 7, "desktop", "wayland-client.h"),
    ("platform/Window.cpp", 6, "up", "app/Shell.h"),
}


class CheckLayersTest(unittest.TestCase):
    def test_reads_the_order_from_the_readme(self):
        self.assertEqual(check_layers.read_layer_order(FIXTURE),
                         ["util", "gfx", "gfx/vector", "text", "ui", "platform", "app"])

    def test_reports_exactly_the_planted_bad_includes(self):
        found = {(f.path, f.line, f.kind, f.include) for f in check_layers.check_tree(FIXTURE)}
        self.assertEqual(found - EXPECTED, set(), "reported, but keeps the layers")
        self.assertEqual(EXPECTED - found, set(), "breaks the layers, but not reported")

    def test_the_command_fails_on_the_fixture(self):
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            self.assertEqual(check_layers.main(["check_layers.py", FIXTURE]), 1)
        self.assertIn("platform/Window.cpp:6: up: app/Shell.h", printed.getvalue())

    def test_the_source_tree_keeps_its_layers(self):
        findings = check_layers.check_tree(SOURCE_ROOT)
        self.assertEqual([str(f) for f in findings], [])

    def test_every_listed_exception_exists_and_still_needs_the_library(self):
        for path in check_layers.AGG_EXCEPTIONS:
            with open(os.path.join(SOURCE_ROOT, path), encoding="utf-8") as f:
                self.assertRegex(f.read(), r'#\s*include\s*"agg_', path)


if __name__ == "__main__":
    unittest.main()
