"""gsmod pack, attach, cfg, verify and cat --decipher, checked against an
independent reading of the formats: AES-256-CBC from the Python cryptography
package, SHA-1 from hashlib."""
import hashlib
import os

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

from container_format import read_container, write_container
from gsmod_runner import GsmodTest, gsmod, host_path

KEY = b"qpwoeiruqpwoeiruqpwoeiruqpwoeir\0"
MASK = bytes([0x3C, 0xA7, 0x51, 0xE8, 0x0D, 0x92, 0x6F, 0xB4, 0x27, 0xD9, 0x84, 0x1B, 0xF6, 0x43, 0x7A, 0xC5,
              0x98, 0x2E, 0x61, 0xBD])

DESCRIPTION = """<?xml version="1.0" encoding="utf-8"?>
<data>
  <mod id="101"><alias>green-car</alias><texts><names><ru>Зелёная машина</ru><en>Green car</en></names></texts></mod>
  <game><alias>gta-san-andreas</alias></game>
  <screenshots>
    <screenshot><source>images/front.jpg</source></screenshot>
    <screenshot><source>images\\side.jpg</source></screenshot>
  </screenshots>
  <files>
    <file><source>models\\car.dff</source><path>models\\gta3.img\\infernus.dff</path></file>
    <file><source>readme.txt</source><path>readme.txt</path></file>
    <file><source>empty.bin</source><path>data\\empty.bin</path></file>
  </files>
</data>
""".encode()


def decipher(data):
    decryptor = Cipher(algorithms.AES(KEY), modes.CBC(bytes(16))).decryptor()
    return decryptor.update(data) + decryptor.finalize()


def check_tail(body):
    return bytes(a ^ b for a, b in zip(hashlib.sha1(body).digest(), MASK)) + b"*"


class PackageTest(GsmodTest):
    FILES = {
        "models/car.dff": bytes(range(256)) * 5000,
        "readme.txt": "Зелёная машина\n".encode(),
        "empty.bin": b"",
        "images/front.jpg": b"\xff\xd8front",
        "images/side.jpg": b"\xff\xd8side",
    }

    def make_mod(self, description=DESCRIPTION, files=None):
        folder = self.path("mod")
        for name, data in (self.FILES if files is None else files).items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            self.write(os.path.join("mod", name), data)
        os.makedirs(folder, exist_ok=True)
        self.write("mod/description.xml", description)
        return folder

    def pack(self, out="mod.gsrc", **kwargs):
        return gsmod("pack", host_path(self.make_mod(**kwargs)), "-o", host_path(self.path(out)), check=False)


class Pack(PackageTest):
    def test_package_holds_the_files_screenshots_and_enciphered_description(self):
        result = self.pack()
        self.assertEqual(result.returncode, 0, result.stderr)
        data = self.read("mod.gsrc")
        chunks = dict(read_container(data))
        self.assertEqual(sorted(chunks), sorted(["models\\car.dff", "readme.txt", "empty.bin", "front.jpg", "side.jpg", "CFG"]))
        self.assertEqual(chunks["models\\car.dff"], self.FILES["models/car.dff"])
        self.assertEqual(chunks["readme.txt"], self.FILES["readme.txt"])
        self.assertEqual(chunks["empty.bin"], b"")
        self.assertEqual(chunks["front.jpg"], self.FILES["images/front.jpg"])
        self.assertEqual(chunks["side.jpg"], self.FILES["images/side.jpg"])

        cfg = chunks["CFG"]
        self.assertEqual(len(cfg) % 16, 0)
        self.assertEqual(decipher(cfg), DESCRIPTION + b"\0" * (-len(DESCRIPTION) % 16))
        self.assertEqual(data[-21:], check_tail(data[:-21]))

        f = host_path(self.path("mod.gsrc"))
        self.assertEqual(gsmod("cfg", f).stdout, DESCRIPTION)
        self.assertEqual(gsmod("cat", f, "CFG", "--decipher").stdout, decipher(cfg))
        self.assertEqual(gsmod("cat", f, "CFG").stdout, cfg)
        self.assertEqual(gsmod("verify", f).stdout, b"valid\n")

    def test_any_changed_byte_before_the_tail_fails_verification(self):
        self.assertEqual(self.pack().returncode, 0)
        data = self.read("mod.gsrc")
        body = len(data) - 21
        for position in sorted({0, 1, body // 3, body // 2, body - 200, body - 40, body - 1, len(data) - 2}):
            changed = bytearray(data)
            changed[position] ^= 0x40
            self.write("changed.gsrc", bytes(changed))
            result = gsmod("verify", host_path(self.path("changed.gsrc")), check=False)
            self.assertEqual(result.returncode, 1, f"byte {position}")
            self.assertFailsWithOneLine(result)

    def test_verify_refuses_short_files_and_random_tails(self):
        self.write("short.gsrc", b"*" * 20)
        self.write("plain.gsrc", write_container([("CFG", b"0" * 16)]))
        for name in ("short.gsrc", "plain.gsrc"):
            result = gsmod("verify", host_path(self.path(name)), check=False)
            self.assertEqual(result.returncode, 1, name)
            self.assertFailsWithOneLine(result)

    def test_bad_mods_are_refused_and_leave_no_file(self):
        duplicate = DESCRIPTION.replace(b"<source>images/front.jpg</source>", b"<source>x/readme.txt</source>")
        files = dict(self.FILES, **{"x/readme.txt": b"other"})
        cases = {
            "missing file": dict(files={k: v for k, v in self.FILES.items() if k != "readme.txt"}),
            "not xml": dict(description=b"<data><files>"),
            "zero byte": dict(description=DESCRIPTION + b"\0<x/>"),
            "duplicate name": dict(description=duplicate, files=files),
            "file named CFG": dict(description=DESCRIPTION.replace(b"<source>readme.txt<", b"<source>CFG<"),
                                   files=dict(self.FILES, CFG=b"x")),
            "outside the folder": dict(description=DESCRIPTION.replace(b"<source>readme.txt<", b"<source>..\\secret<")),
            "file without path": dict(description=DESCRIPTION.replace(b"<path>readme.txt</path>", b"")),
        }
        for case, kwargs in cases.items():
            with self.subTest(case):
                self.write("secret", b"secret")
                result = self.pack(**kwargs)
                self.assertFailsWithOneLine(result)
                self.assertFalse([n for n in os.listdir(self.dir) if n.startswith("mod.gsrc")], case)


class Attach(PackageTest):
    def setUp(self):
        super().setUp()
        self.assertEqual(self.pack().returncode, 0)
        self.image = b"MZ" + os.urandom(70000)
        self.write("setup.exe", self.image)

    def attach(self, installer, package, out):
        return gsmod("attach", host_path(self.path(installer)), host_path(self.path(package)), "-o",
                     host_path(self.path(out)), check=False)

    def test_setup_is_the_image_then_the_package_with_a_check_tail(self):
        self.assertEqual(self.attach("setup.exe", "mod.gsrc", "mod-setup.exe").returncode, 0)
        data = self.read("mod-setup.exe")
        self.assertEqual(data[:len(self.image)], self.image)
        chunks = read_container(data)
        self.assertEqual(chunks[0], ("INS_BASE", self.image))
        self.assertEqual(chunks[1:], read_container(self.read("mod.gsrc")))
        self.assertEqual(data[-21:], check_tail(data[:-21]))
        self.assertEqual(gsmod("cfg", host_path(self.path("mod-setup.exe"))).stdout, DESCRIPTION)

        # A setup made from a setup carries the program image once, not nested.
        self.assertEqual(self.attach("mod-setup.exe", "mod.gsrc", "again.exe").returncode, 0)
        self.assertEqual(read_container(self.read("again.exe")), chunks)

        # So does an installer that ends in its base container alone.
        self.write("base.exe", write_container([], prefix=self.image, prefix_chunk="INS_BASE"))
        self.assertEqual(self.attach("base.exe", "mod.gsrc", "from-base.exe").returncode, 0)
        self.assertEqual(read_container(self.read("from-base.exe")), chunks)

    def test_a_changed_package_is_not_attached(self):
        data = bytearray(self.read("mod.gsrc"))
        data[5] ^= 1
        self.write("changed.gsrc", bytes(data))
        self.assertFailsWithOneLine(self.attach("setup.exe", "changed.gsrc", "out.exe"))
        self.assertFalse(os.path.exists(self.path("out.exe")))
        self.assertFalse(os.path.exists(self.path("out.exe.partial")))
