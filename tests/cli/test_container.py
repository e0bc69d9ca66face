"""gsmod ls, cat and create against containers from an independent writer."""
from container_format import read_container, write_container
from gsmod_runner import GsmodTest, gsmod, host_path


class ReadsForeignContainers(GsmodTest):
    def test_two_chunk_layout(self):
        data = write_container([("a", b"xyz"), ("b", b"")])
        self.assertEqual(len(data), 76)
        f = host_path(self.write("two.gsrc", data))
        self.assertEqual(gsmod("ls", f).stdout, b"a\t0\t3\nb\t4\t0\n")
        self.assertEqual(gsmod("cat", f, "a").stdout, b"xyz")
        self.assertEqual(gsmod("cat", f, "b").stdout, b"")

    def test_empty_container(self):
        data = write_container([])
        self.assertEqual(len(data), 39)
        self.assertEqual(gsmod("ls", host_path(self.write("empty.gsrc", data))).stdout, b"")

    def test_container_behind_prefix_and_signature(self):
        payload = bytes(range(256)) * 40
        data = write_container([("CFG", b"config"), ("models\\gta3.img\\infernus.dff", payload)],
                               prefix=b"P" * 1000, prefix_chunk="INS_BASE",
                               trailer=b"\0" * 7 + b"C" * 2000)
        f = host_path(self.write("signed.exe", data))
        listing = gsmod("ls", f, "--sign-size", "2028").stdout.decode().splitlines()
        self.assertEqual(listing[0], "INS_BASE\t0\t1000")
        # Names are listed escaped: the backslash doubled.
        self.assertEqual([line.split("\t")[0] for line in listing],
                         ["INS_BASE", "CFG", "models\\\\gta3.img\\\\infernus.dff"])
        self.assertEqual(gsmod("cat", f, "models\\gta3.img\\infernus.dff", "--sign-size", "2028").stdout, payload)
        self.assertEqual(gsmod("cat", f, "INS_BASE", "--sign-size", "2028").stdout, b"P" * 1000)
        # Read as unsigned, the table is not where it is looked for.
        self.assertFailsWithOneLine(gsmod("ls", f, check=False))

    def test_utf8_names(self):
        f = host_path(self.write("ru.gsrc", write_container([("текстуры.txd", b"t")])))
        self.assertEqual(gsmod("ls", f).stdout.decode(), "текстуры.txd\t0\t1\n")
        self.assertEqual(gsmod("cat", f, "текстуры.txd").stdout, b"t")


class WritesContainersOthersRead(GsmodTest):
    def test_create_round_trip(self):
        big = bytes((i * 7) & 0xFF for i in range(3 * 1024 * 1024 + 5))
        self.write("big.bin", big)
        self.write("small.txt", b"hello")
        self.write("empty", b"")
        out = self.path("made.gsrc")
        gsmod("create", host_path(out), "big=" + host_path(self.path("big.bin")),
              "models\\small.txt=" + host_path(self.path("small.txt")), "nothing=" + host_path(self.path("empty")))
        self.assertEqual(read_container(self.read("made.gsrc")),
                         [("big", big), ("models\\small.txt", b"hello"), ("nothing", b"")])

    def test_create_failure_leaves_no_file(self):
        result = gsmod("create", host_path(self.path("out.gsrc")), "a=" + host_path(self.path("missing")), check=False)
        self.assertFailsWithOneLine(result)
        self.assertEqual(sorted(__import__("os").listdir(self.dir)), [])


class ReportsErrors(GsmodTest):
    def test_errors_are_one_line(self):
        good = host_path(self.write("good.gsrc", write_container([("a", b"1")])))
        damaged = bytearray(write_container([("a", b"1")]))
        damaged[3] ^= 0xFF  # inside the marker
        cases = [
            ("ls", host_path(self.path("missing.gsrc"))),
            ("ls", host_path(self.write("damaged.gsrc", bytes(damaged)))),
            ("ls", host_path(self.write("short.gsrc", b"tiny"))),
            ("cat", good, "absent"),
            ("ls", good, "--sign-size", "many"),
            ("ls",),
            ("frobnicate",),
        ]
        for args in cases:
            with self.subTest(args=args):
                result = gsmod(*args, check=False)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(b"gsmod: ", result.stderr)
                self.assertEqual(result.stdout, b"")
