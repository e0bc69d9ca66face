#!/usr/bin/env python3
"""Runs every tests/cli/test_*.py against the gsmod given as the first argument
(and the installer program given as the second, for the checks that need it).

With GS_WINE=1 in the environment the gsmod is a Windows executable run under
Wine, and the paths handed to it are turned into Windows paths."""
import os
import sys
import unittest

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)

if len(sys.argv) not in (2, 3):
    sys.exit("usage: run_all.py GSMOD [INSTALLER]")
os.environ["GSMOD"] = os.path.abspath(sys.argv[1])
if len(sys.argv) == 3:
    os.environ["GS_INSTALLER"] = os.path.abspath(sys.argv[2])
suite = unittest.defaultTestLoader.discover(here, pattern="test_*.py")
result = unittest.TextTestRunner(verbosity=1).run(suite)
sys.exit(0 if result.wasSuccessful() else 1)
