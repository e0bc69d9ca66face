"""gsmod img against archives from an independent reader and writer."""
import os

from gsmod_runner import GsmodTest, gsmod, host_path
from img_format import SECTOR, contents, optimized, read_img, sectors, write_img


def pattern(seed, length):
    return bytes((seed * 13 + i * 7 + i // SECTOR) & 0xFF for i in range(length))


def padded(data):
    """What an added file reads back as: its bytes, then zeros to the next
    sector boundary (a whole sector when it ends on one)."""
    return data + b"\0" * (SECTOR - len(data) % SECTOR)


class ImgTest(GsmodTest):
    def img(self, *args, check=True):
        return gsmod("img", *args, check=check)

    def arg(self, name):
        return host_path(self.path(name))


class ListsAndExtractsForeignArchives(ImgTest):
    def test_listing(self):
        files = [("infernus.dff", pattern(1, 5000)), ("N" * 24, pattern(2, 2048)), ("empty.ifp", b""),
                 ("second.txd", pattern(3, 10))]
        self.write("gta3.img", write_img(files, first_sector=2, gaps={1}, second_size={3}))
        self.assertEqual(self.img("ls", self.arg("gta3.img")).stdout.decode(),
                         "infernus.dff\t2\t3\n" + "N" * 24 + "\t6\t1\nempty.ifp\t7\t0\nsecond.txd\t7\t1\n")

    def test_extract_any_case(self):
        files = [("infernus.dff", pattern(1, 5000)), ("second.txd", pattern(3, 10))]
        self.write("gta3.img", write_img(files, second_size={1}))
        self.img("extract", self.arg("gta3.img"), "INFERNUS.DFF", self.arg("out.dff"))
        self.assertEqual(self.read("out.dff"), pattern(1, 5000) + b"\0" * (3 * SECTOR - 5000))
        self.img("extract", self.arg("gta3.img"), "second.txd", self.arg("out.txd"))
        self.assertEqual(self.read("out.txd"), pattern(3, 10).ljust(SECTOR, b"\0"))


class WritesArchivesOthersRead(ImgTest):
    def test_new_then_add(self):
        self.img("new", self.arg("made.img"), "--room", "100")
        self.assertEqual(read_img(self.read("made.img")), [])
        self.assertEqual(len(self.read("made.img")), 2 * SECTOR)
        added = [("a.dff", pattern(1, 1)), ("b.txd", pattern(2, SECTOR)), ("c.col", b""),
                 ("big.txd", pattern(4, 3 * 1024 * 1024 + 17))]
        for name, data in added:
            self.write(name, data)
            self.img("add", self.arg("made.img"), self.arg(name))
        self.write("any.bin", pattern(5, 4000))
        self.img("add", self.arg("made.img"), self.arg("any.bin"), "named.ifp")
        entries = read_img(self.read("made.img"))
        self.assertEqual([e[0] for e in entries], ["a.dff", "b.txd", "c.col", "big.txd", "named.ifp"])
        for (name, _offset, _size, data), expected in zip(entries, [d for _n, d in added] + [pattern(5, 4000)]):
            self.assertEqual(data, padded(expected), name)

    def test_add_makes_room_in_a_full_directory(self):
        # 63 entries fill the first sector; the 64th needs the first file moved.
        files = [(f"f{i}.dff", pattern(i, 100 + i * 50)) for i in range(63)]
        self.write("full.img", write_img(files, first_sector=1))
        self.write("new.dff", pattern(99, 7000))
        self.img("add", self.arg("full.img"), self.arg("new.dff"))
        image = self.read("full.img")
        found = contents(image)
        self.assertEqual(len(read_img(image)), 64)
        for name, data in files:
            self.assertEqual(found[name.upper()], data.ljust(sectors(len(data)) * SECTOR, b"\0"), name)
        self.assertEqual(found["NEW.DFF"], padded(pattern(99, 7000)))

    def test_add_all_in_one_pass(self):
        files = [(f"f{i}.dff", pattern(i, 3000)) for i in range(63)]
        self.write("full.img", write_img(files, first_sector=1))
        os.mkdir(self.path("new"))
        added = [(f"n{i}.txd", pattern(100 + i, 1000 * i)) for i in range(100)]
        for name, data in added:
            self.write(os.path.join("new", name), data)
        self.img("add-all", self.arg("full.img"), *[self.arg(os.path.join("new", n)) for n, _d in added])
        image = self.read("full.img")
        self.assertEqual([e[0] for e in read_img(image)], [n for n, _d in files + added])
        found = contents(image)
        for name, data in files:
            self.assertEqual(found[name.upper()], data.ljust(2 * SECTOR, b"\0"), name)
        for name, data in added:
            self.assertEqual(found[name.upper()], padded(data), name)

    def test_replace_keeps_the_stored_name(self):
        files = [("Infernus.dff", pattern(1, 100)), ("b.txd", pattern(2, 100))]
        self.write("gta3.img", write_img(files))
        self.write("new.dff", pattern(3, 3000))
        self.img("add", self.arg("gta3.img"), self.arg("new.dff"), "INFERNUS.DFF")
        entries = read_img(self.read("gta3.img"))
        self.assertEqual([e[0] for e in entries], ["Infernus.dff", "b.txd"])
        self.assertEqual(entries[0][3], padded(pattern(3, 3000)))

    def test_rm_then_rebuild(self):
        files = [(f"f{i}.dff", pattern(i, 1000 * i + 1)) for i in range(10)]
        self.write("gta3.img", write_img(files, gaps={2, 5}, second_size={4}))
        self.img("rm", self.arg("gta3.img"), "F3.DFF")
        after_rm = self.read("gta3.img")
        self.assertEqual([e[0] for e in read_img(after_rm)], [n for n, _d in files if n != "f3.dff"])
        self.img("rebuild", self.arg("gta3.img"))
        rebuilt = self.read("gta3.img")
        self.assertEqual(rebuilt, optimized(after_rm))
        self.assertEqual(contents(rebuilt), contents(after_rm))
        self.assertEqual(sorted(os.listdir(self.dir)), ["gta3.img"])

    def test_rebuild_packs_files_in_directory_order(self):
        # Files stored out of directory order, with dead space left by replacing one.
        files = [("a.dff", pattern(1, 9000)), ("b.txd", pattern(2, 2 * 1024 * 1024)), ("c.col", pattern(3, 1))]
        self.write("gta3.img", write_img(files))
        self.write("new.dff", pattern(4, 5000))
        self.img("add", self.arg("gta3.img"), self.arg("new.dff"), "a.dff")
        before = self.read("gta3.img")
        self.img("rebuild", self.arg("gta3.img"))
        rebuilt = self.read("gta3.img")
        self.assertEqual(rebuilt, optimized(before))
        entries = read_img(rebuilt)
        self.assertEqual(entries[0][1], 1)
        for previous, entry in zip(entries, entries[1:]):
            self.assertEqual(entry[1], previous[1] + previous[2])
        self.assertEqual(len(rebuilt), (entries[-1][1] + entries[-1][2]) * SECTOR)


class ReportsErrors(ImgTest):
    def test_refusals_leave_the_archive_unchanged(self):
        good = write_img([("a.dff", pattern(1, 100))])
        damaged = bytearray(good)
        damaged[8:12] = (1000).to_bytes(4, "little")  # the entry points past the end
        self.write("long.bin", b"x")
        cases = [
            ("good.img", good, ("add", "{img}", self.arg("long.bin"), "a_name_of_twenty_four_ch")),
            ("good.img", good, ("add", "{img}", self.arg("long.bin"), "нет.dff")),
            ("good.img", good, ("add", "{img}", self.arg("missing.bin"))),
            ("good.img", good, ("extract", "{img}", "absent.dff", self.arg("out"))),
            ("good.img", good, ("rm", "{img}", "absent.dff")),
            ("good.img", good, ("new", "{img}")),
            ("bad.img", bytes(damaged), ("ls", "{img}")),
            ("bad.img", bytes(damaged), ("rebuild", "{img}")),
            ("bad.img", bytes(damaged), ("add", "{img}", self.arg("long.bin"))),
            ("v1.img", b"VER1" + good[4:], ("ls", "{img}")),
            ("huge.img", good[:4] + b"\xff\xff\xff\x7f" + good[8:], ("ls", "{img}")),
        ]
        for name, data, args in cases:
            with self.subTest(args=args, name=name):
                self.write(name, data)
                result = self.img(*[a.replace("{img}", self.arg(name)) for a in args], check=False)
                self.assertFailsWithOneLine(result)
                self.assertEqual(self.read(name), data)
                self.assertEqual(sorted(os.listdir(self.dir)), sorted([name, "long.bin"]))
                os.remove(self.path(name))

    def test_usage(self):
        for args in [(), ("frobnicate",), ("ls",), ("extract", "x.img", "a")]:
            with self.subTest(args=args):
                result = self.img(*args, check=False)
                self.assertEqual(result.returncode, 2)
                self.assertFailsWithOneLine(result)
