"""gsmod img killed at every call that changes a file: once reopened, the
archive reads with the independent reader, and every entry holds its old
bytes, or the new ones when the command had finished. Linux only: the kills
come from a library preloaded into gsmod (kill_shim.c)."""
import os
import shutil
import subprocess
import unittest

from gsmod_runner import WINE, GsmodTest, gsmod
from img_format import SECTOR, contents, write_img

SHIM = os.environ.get("GS_KILL_SHIM")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def noise(seed, length):
    return bytes((seed * 131 + i * 7 + i // 977) & 0xFF for i in range(length))


@unittest.skipIf(WINE or not SHIM, "kills need the preloaded library of the native build")
class KilledCommandsLeaveReadableArchives(GsmodTest):
    def setUp(self):
        super().setUp()
        # A directory filled to its last sector, so that adding makes room by
        # moving the first files to the end.
        files = [(f"model{i:02}.dff", noise(i, 3000 + 1500 * i)) for i in range(63)]
        self.base = self.write("base.img", write_img(files))
        self.before = contents(read(self.base))
        self.big = self.write("big.dff", noise(99, 700 * 1024))
        self.small = [self.write(f"extra{i}.txd", noise(50 + i, 5000 * (i + 1))) for i in range(3)]

    def run_killed(self, args, at, half):
        archive = self.path("work.img")
        shutil.copyfile(self.base, archive)
        env = dict(os.environ, LD_PRELOAD=SHIM, GS_KILL_AT=str(at), GS_KILL_COUNT=self.path("count"))
        if half:
            env["GS_KILL_HALF"] = "1"
        command = [os.environ["GSMOD"], "img"] + [a.replace("ARCHIVE", archive) for a in args]
        result = subprocess.run(command, env=env, capture_output=True, timeout=120)
        return archive, result

    def calls_of(self, args):
        archive, result = self.run_killed(args, 0, False)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.path("count")) as f:
            count, kinds = f.read().split("\n")[:2]
        self.kinds = kinds
        return int(count), contents(read(archive))

    def check_every_kill(self, args):
        calls, after = self.calls_of(args)
        self.assertGreater(calls, 3)
        finished = 0
        for at in range(1, calls + 1):
            # Only a write can be cut in half; any other call is whole or not made.
            for half in (False, True) if self.kinds[at - 1:at] == "w" else (False,):
                with self.subTest(call=at, half=half):
                    archive, result = self.run_killed(args, at, half)
                    self.assertNotEqual(result.returncode, 0)
                    gsmod("img", "ls", archive)  # opening undoes an unfinished change
                    self.assertFalse(os.path.exists(archive + ".gsundo"))
                    now = contents(read(archive))
                    self.assertIn(now, (self.before, after))
                    finished += now == after
        return finished

    def test_add_with_room_made(self):
        self.check_every_kill(["add", "ARCHIVE", self.big, "new.dff"])

    def test_add_all(self):
        self.check_every_kill(["add-all", "ARCHIVE"] + self.small)

    def test_remove(self):
        self.check_every_kill(["rm", "ARCHIVE", "model05.dff"])

    def test_rebuild(self):
        self.check_every_kill(["rebuild", "ARCHIVE"])


@unittest.skipIf(WINE, "symbolic links are planted on the Linux side")
class PlantedLinksAreNeverWrittenThrough(GsmodTest):
    def test_link_at_the_undo_file(self):
        archive = self.write("gta3.img", write_img([("a.dff", b"A" * 100)]))
        victim = self.write("victim.txt", b"precious")
        os.symlink(victim, archive + ".gsundo")
        source = self.write("b.dff", b"B" * 5000)
        result = gsmod("img", "add", archive, source, check=False)
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(read(victim), b"precious")
        self.assertEqual(contents(read(archive)), {"A.DFF": b"A" * 100 + b"\0" * (SECTOR - 100)})

    def test_link_at_the_output(self):
        archive = self.write("gta3.img", write_img([("a.dff", b"A" * 100)]))
        victim = self.write("victim.txt", b"precious")
        out = self.path("out.dff")
        os.symlink(victim, out)
        gsmod("img", "extract", archive, "a.dff", out)
        self.assertEqual(read(victim), b"precious")
        self.assertFalse(os.path.islink(out))


class FailuresChangeNothing(GsmodTest):
    def setUp(self):
        super().setUp()
        files = [(f"m{i}.dff", noise(i, 2500)) for i in range(63)]
        self.archive = self.write("gta3.img", write_img(files))
        self.image = read(self.archive)

    def assertUnchanged(self):
        self.assertEqual(read(self.archive), self.image)

    def test_add_of_a_missing_file(self):
        self.assertNotEqual(gsmod("img", "add", self.archive, self.path("missing.dff"), check=False).returncode, 0)
        self.assertUnchanged()

    def test_add_all_with_one_missing_file(self):
        present = self.write("here.dff", b"h" * 10)
        result = gsmod("img", "add-all", self.archive, present, self.path("missing.dff"), check=False)
        self.assertNotEqual(result.returncode, 0)
        self.assertUnchanged()

    def test_failed_extract_keeps_the_output(self):
        out = self.write("out.dff", b"keep me")
        result = gsmod("img", "extract", self.archive, "nothing.dff", out, check=False)
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(read(out), b"keep me")


class NamesFillingTheirField(GsmodTest):
    """Some tools store 24-byte names without a terminator."""

    def test_extract_replace_and_remove(self):
        name = "abcdefghijklmnopqrstuvwx"  # 24 bytes
        archive = self.write("gta3.img", write_img([(name, b"old" * 10), ("other.dff", b"o" * 10)], first_sector=2))
        out = self.path("out.bin")
        gsmod("img", "extract", archive, name, out)
        self.assertEqual(read(out)[:30], b"old" * 10)
        gsmod("img", "add", archive, self.write("new.bin", b"new" * 10), name)
        self.assertEqual(contents(read(archive))[name.upper()][:30], b"new" * 10)
        gsmod("img", "rm", archive, name)
        self.assertEqual(sorted(contents(read(archive))), ["OTHER.DFF"])
        # New names keep their terminator.
        result = gsmod("img", "add", archive, self.write("x.bin", b"x"), "bcdefghijklmnopqrstuvwxy", check=False)
        self.assertNotEqual(result.returncode, 0)

    def test_listing_escapes_names(self):
        archive = self.write("gta3.img", write_img([("tab\tline\nname", b"x")]))
        listing = gsmod("img", "ls", archive).stdout.decode()
        self.assertEqual(listing.count("\n"), 1)
        self.assertTrue(listing.startswith("tab\\tline\\nname\t"))


if __name__ == "__main__":
    unittest.main()
