"""Runs gsmod natively or under Wine, as run_all.py was told."""
import os
import subprocess
import tempfile
import unittest

WINE = os.environ.get("GS_WINE") == "1"


def host_path(path):
    """A path as the gsmod under test must be given it."""
    if WINE:
        return "Z:" + os.path.abspath(path).replace("/", "\\")
    return path


def gsmod(*args, check=True):
    command = (["wine"] if WINE else []) + [os.environ["GSMOD"]] + list(args)
    result = subprocess.run(command, capture_output=True, timeout=300)
    if check and result.returncode != 0:
        raise AssertionError(f"gsmod {' '.join(args)} failed ({result.returncode}): {result.stderr.decode(errors='replace')}")
    return result


class GsmodTest(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="gs-cli-")
        self.dir = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def assertFailsWithOneLine(self, result):
        self.assertNotEqual(result.returncode, 0)
        lines = result.stderr.decode(errors="replace").strip().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("gsmod: "), lines[0])


def run_program(path, *args):
    """Runs another program of the build (natively or under Wine)."""
    command = (["wine"] if WINE else []) + [path] + list(args)
    return subprocess.run(command, capture_output=True, timeout=300)
