"""A package made with gsmod pack, read back as the installer reads it: through
gsmod describe, and by the installer program finding its package."""
import os
import shutil
import unittest

from gsmod_runner import WINE, GsmodTest, gsmod, host_path, run_program

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")
INSTALLER = os.environ.get("GS_INSTALLER")

MOD_FILES = {
    "admiral.dff": b"DFF" + bytes(range(256)) * 100,
    "admiral.txd": b"TXD" * 1000,
    "readme.txt": "Адмирал\n".encode(),
    "shots/front.jpg": b"\xff\xd8front",
    "side.png": b"\x89PNGside",
}


class PackedMod(GsmodTest):
    def make_package(self, out="mod.gsrc", description=None):
        folder = self.path("mod")
        for name, data in MOD_FILES.items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            self.write(os.path.join("mod", name), data)
        if description is None:
            shutil.copy(os.path.join(FIXTURES, "description_full.xml"), os.path.join(folder, "description.xml"))
        else:
            self.write("mod/description.xml", description)
        gsmod("pack", host_path(folder), "-o", host_path(self.path(out)))
        return self.path(out)


class DescribeReadsEveryField(PackedMod):
    def describe(self, package, language):
        lines = gsmod("describe", host_path(package), "--language", language).stdout.decode().splitlines()
        fields = {}
        for line in lines:
            name, _, value = line.partition("\t")
            fields.setdefault(name, []).append(value)
        return fields

    def test_every_element_of_the_schema(self):
        package = self.make_package()
        en = self.describe(package, "en")
        expected = {
            "id": ["m1"], "alias": ["admiral-classic"], "published": ["2026-11-30"], "name": ["Admiral Classic"],
            "text": ["A classic sedan & more.\\nNo handling changes."], "domain": ["www.gearsmithy.net"],
            "user": ["modder42"], "game.alias": ["gta-san-andreas"], "game.header": ["GTA San Andreas"],
            "game.anchor": ["All mods for GTA San Andreas"], "category.alias": ["cars"], "category.header": ["Cars"],
            "category.anchor": ["All cars"],
            "author": ["Ivan\tivan@example.org\tivan.example.org\tModel", "Ana\t\t\t"],
            "screenshot": ["shots/front.jpg", "side.png"], "replace": ["admiral"], "uninstaller": ["no"],
            "config.game": ["gta-san-andreas"], "config.category": ["cars"], "config.mod": ["admiral-classic"],
            "config.id": ["m1"], "config.replace": ["admiral"],
            "file": ["admiral.dff\tmodels\\\\gta3.img\\\\admiral.dff", "admiral.txd\tmodels\\\\gta3.img\\\\admiral.txd",
                     "readme.txt\treadme_admiral.txt"],
        }
        for name, values in expected.items():
            self.assertEqual(en.get(name), values, name)
        self.assertEqual(len(en["edit"]), 2)
        self.assertTrue(en["edit"][0].startswith("data\\\\vehicles.ide\tSEARCH_LINE_STARTING_WITH\tLINE_REPLACE\t445, admiral\t"))

        ru = self.describe(package, "ru")
        self.assertEqual(ru["name"], ["Адмирал «Классик»"])
        self.assertEqual(ru["game.anchor"], ["Все моды"])
        de = self.describe(package, "de")
        self.assertEqual(de["name"], [""])  # no German text: empty, no fall-back

    def test_chunks_hold_the_files(self):
        package = self.make_package()
        for name, data in MOD_FILES.items():
            chunk = name.split("/")[-1] if name.startswith("shots/") else name
            self.assertEqual(gsmod("cat", host_path(package), chunk).stdout, data, name)
        self.assertEqual(gsmod("verify", host_path(package)).stdout.strip(), b"valid")


@unittest.skipUnless(INSTALLER, "needs the installer program")
class InstallerFindsItsPackage(PackedMod):
    """Which package the installer program takes shows in what a silent
    manual run extracts, and the role in what a silent run does."""

    def setUp(self):
        super().setUp()
        self._saved = dict(os.environ)
        os.makedirs(self.path("session"))
        os.environ["XDG_RUNTIME_DIR"] = self.path("session")
        os.environ["GEARSMITHY_REGISTRY"] = self.path("registry.sqlite3")

    def tearDown(self):
        os.environ.clear()
        os.environ.update(self._saved)
        super().tearDown()

    def installer_copy(self, name):
        path = self.path(name)
        shutil.copy(INSTALLER, path)
        os.chmod(path, 0o755)
        return path

    def extracted_by(self, program):
        """The folders a silent manual run of the program extracts into."""
        out = self.path("out")
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        result = run_program(host_path(program), "--silent", "--manual", "--install-path", host_path(out))
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        return sorted(os.listdir(out))

    def test_package_file_beside_the_installer(self):
        setup = self.installer_copy("setup.exe")
        self.make_package("setup.gsrc")
        self.assertEqual(self.extracted_by(setup), ["admiral-classic-m1"])
        with open(os.path.join(self.path("out"), "admiral-classic-m1", "readme_admiral.txt"), "rb") as f:
            self.assertEqual(f.read(), MOD_FILES["readme.txt"])

    def test_first_package_file_in_the_folder(self):
        setup = self.installer_copy("setup.exe")
        self.make_package("other.gsrc")
        self.assertEqual(self.extracted_by(setup), ["admiral-classic-m1"])

    def test_attached_installer_uses_its_own_tail(self):
        setup = self.installer_copy("setup.exe")
        package = self.make_package("setup.gsrc")
        gsmod("attach", host_path(setup), host_path(package), "-o", host_path(self.path("full.exe")))
        os.chmod(self.path("full.exe"), 0o755)
        os.remove(package)
        self.assertEqual(self.extracted_by(self.path("full.exe")), ["admiral-classic-m1"])

    def test_uninstaller_description_decides_the_role(self):
        setup = self.installer_copy("setup.exe")
        self.make_package("setup.gsrc", description=b'<uninstaller path="C:\\SA" game="gta-san-andreas"/><files/><strings/>')
        # An installer would refuse a description without a game (1); this
        # one tries to uninstall and fails, as its game folder is no game (5),
        # or stops before that when a game runs on this machine (3).
        result = run_program(host_path(setup), "--silent")
        self.assertIn(result.returncode, (3, 5), result.stderr.decode(errors="replace"))
        self.assertIn("UNINSTALL", result.stderr.decode(errors="replace"))

    def test_no_package_is_reported(self):
        setup = self.installer_copy("setup.exe")
        result = run_program(host_path(setup), "--silent")
        self.assertEqual(result.returncode, 1)
        self.assertIn("GSRC_NOT_FOUND", result.stderr.decode(errors="replace"))
