#!/usr/bin/env python3
"""Runs every tests/cli/test_*.py against the gsmod given as the first argument.

With GS_WINE=1 in the environment the gsmod is a Windows executable run under
Wine, and the paths handed to it are turned into Windows paths."""
import os
import sys
import unittest

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)

if len(sys.argv) != 2:
    sys.exit("usage: run_all.py GSMOD")
os.environ["GSMOD"] = os.path.abspath(sys.argv[1])
suite = unittest.defaultTestLoader.discover(here, pattern="test_*.py")
result = unittest.TextTestRunner(verbosity=1).run(suite)
sys.exit(0 if result.wasSuccessful() else 1)
