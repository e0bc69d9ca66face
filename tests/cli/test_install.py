"""gsmod install on a small game folder: what lands where, read back with the
independent IMG reader; refusals change nothing; and an installation killed
at any file call is undone by the next start (gsmod recover), so that the
game folder is byte for byte as it was."""
import os
import shutil
import subprocess
import tempfile
import unittest

from container_format import read_container
from gsmod_runner import WINE, GsmodTest, gsmod, host_path
from img_format import SECTOR, contents, write_img

HERE = os.path.dirname(os.path.abspath(__file__))
GAME_FIXTURES = os.path.join(HERE, "..", "gamedata", "fixtures")
SHIM = os.environ.get("GS_KILL_SHIM")

EDITS = [
    ("data\\vehicles.ide", "445, admiral, admiral, car, ADMIRAL, ADMIRAL",
     "445, admiral, admiral, car, ADMIRAL, ADMIRAL, null, normal, 7, 0, 0, -1, 0.7, 0.7, 0"),
    ("data\\carcols.dat", "admiral", "admiral, 1,1, 3,3"),
]


def noise(seed, length):
    return bytes((seed * 131 + i * 7 + i // 977) & 0xFF for i in range(length))


def description(files, edits, mod_id="admiral-classic-1"):
    xml = ['<?xml version="1.0" encoding="utf-8"?>', "<data>",
           f'<mod id="{mod_id}"><alias>admiral-classic</alias>'
           "<texts><names><en>Admiral Classic</en></names><texts><en>A sedan.</en></texts></texts></mod>",
           "<game><alias>gta-san-andreas</alias></game><category><alias>cars</alias></category>",
           "<parameters><replace>admiral</replace></parameters><files>"]
    for source, path in files:
        xml.append(f"<file><source>{source}</source><path>{path}</path></file>")
    xml.append("</files><strings>")
    for path, search, action in edits:
        xml.append(f"<string><path>{path}</path><search-type>SEARCH_LINE_STARTING_WITH</search-type>"
                   f"<action-type>LINE_REPLACE</action-type><search-string>{search}</search-string>"
                   f"<action-string>{action}</action-string></string>")
    xml.append("</strings></data>")
    return "\n".join(xml).encode()


def snapshot(root):
    """{relative path: bytes} of every file below root."""
    found = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs:
            found[os.path.relpath(os.path.join(folder, name), root) + "/"] = b"<folder>"
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, root)] = f.read()
    return found


class InstallTest(GsmodTest):
    def setUp(self):
        super().setUp()
        # The registry and the menu belong to the test, not to the user.
        self._saved = dict(os.environ)
        os.environ["GEARSMITHY_REGISTRY"] = self.path("registry.sqlite3")
        os.environ["XDG_DATA_HOME"] = self.path("xdg")
        if WINE:
            # Under Wine the registry is the prefix's, shared by every test.
            subprocess.run(["wine", "reg", "delete", "HKCU\\Software\\Gearsmithy", "/f"], capture_output=True)
        self.game = self.path("game")
        os.makedirs(os.path.join(self.game, "data"))
        os.makedirs(os.path.join(self.game, "models"))
        self.write("game/gta_sa.exe", b"stand-in game")
        for name in ("vehicles.ide", "handling.cfg", "carcols.dat", "carmods.dat"):
            shutil.copy(os.path.join(GAME_FIXTURES, name), os.path.join(self.game, "data", name))

    def tearDown(self):
        os.environ.clear()
        os.environ.update(self._saved)
        super().tearDown()

    def make_archive(self, entries):
        self.write("game/models/gta3.img", write_img(entries))

    def make_setup(self, files, edits=EDITS, mod_id="admiral-classic-1"):
        """files: [(source, path, bytes)]; a setup made by gsmod pack and attach."""
        folder = self.path("mod")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for source, _path, data in files:
            self.write(os.path.join("mod", source), data)
        self.write("mod/description.xml", description([(s, p) for s, p, _ in files], edits, mod_id))
        gsmod("pack", host_path(folder), "-o", host_path(self.path("mod.gsrc")))
        self.write("base.exe", b"MZ stand-in installer image")
        gsmod("attach", host_path(self.path("base.exe")), host_path(self.path("mod.gsrc")), "-o",
              host_path(self.path("setup.exe")))
        return self.path("setup.exe")

    def install(self, setup, *extra, check=True):
        return gsmod("install", host_path(setup), "--install-path", host_path(self.game), *extra, check=check)


class InstallsWhereTheDescriptionSays(InstallTest):
    def test_admiral_mod_for_the_cheetah(self):
        stock = [("admiral.dff", noise(1, 5000)), ("cheetah.dff", noise(2, 4100)), ("cheetah.txd", noise(3, 2048))]
        self.make_archive(stock)
        dff, txd = noise(10, 7000), noise(11, 2100)
        setup = self.make_setup([("admiral.dff", "models\\gta3.img\\admiral.dff", dff),
                                 ("admiral.txd", "models\\gta3.img\\admiral.txd", txd),
                                 ("readme.txt", "readme_admiral.txt", b"read me")])
        result = self.install(setup, "--model", "cheetah")
        self.assertIn(b"Installation finished", result.stderr)

        with open(os.path.join(self.game, "models", "gta3.img"), "rb") as f:
            archive = contents(f.read())
        # Replaced in place of added twice; the admiral's own stays.
        self.assertEqual(sorted(archive), ["ADMIRAL.DFF", "CHEETAH.DFF", "CHEETAH.TXD"])
        self.assertEqual(archive["CHEETAH.DFF"], dff.ljust(4 * SECTOR, b"\0"))
        self.assertEqual(archive["CHEETAH.TXD"], txd.ljust(2 * SECTOR, b"\0"))
        self.assertEqual(archive["ADMIRAL.DFF"], noise(1, 5000).ljust(3 * SECTOR, b"\0"))
        with open(os.path.join(self.game, "data", "vehicles.ide"), "rb") as f:
            self.assertIn(b"\n415, cheetah, cheetah, car, CHEETAH, CHEETAH, null, normal, 7,", f.read())

        uninstaller = os.path.join(self.game, "Gearsmithy uninstallers", "uninstall-[cheetah]-setup.exe")
        with open(uninstaller, "rb") as f:
            chunks = dict(read_container(f.read()))
        self.assertEqual(chunks["stage1.exe"], b"MZ stand-in installer image")
        self.assertEqual(chunks["models\\gta3.img\\cheetah.dff"], noise(2, 4100).ljust(3 * SECTOR, b"\0"))
        self.assertIn("CFG", chunks)
        leftovers = [name for name in snapshot(self.game) if name.endswith((".gsrun", ".gsundo", ".gsorig", ".gspart"))]
        self.assertEqual(leftovers, [])

    def test_install_then_uninstall_restores_the_game(self):
        stock = [("admiral.dff", noise(1, 5000)), ("cheetah.dff", noise(2, 4100)), ("cheetah.txd", noise(3, 2048))]
        self.make_archive(stock)
        before = snapshot(self.game)
        setup = self.make_setup([("admiral.dff", "models\\gta3.img\\admiral.dff", noise(10, 7000)),
                                 ("new.txd", "models\\gta3.img\\brandnew.txd", noise(12, 3000)),
                                 ("readme.txt", "readme_admiral.txt", b"read me")])
        self.install(setup, "--model", "cheetah")
        uninstaller = os.path.join(self.game, "Gearsmithy uninstallers", "uninstall-[cheetah]-setup.exe")
        gsmod("uninstall", host_path(uninstaller))
        after = snapshot(self.game)
        # The archive holds the same entries with the same bytes (its size may differ).
        archive = "models/gta3.img".replace("/", os.sep)
        with open(os.path.join(self.game, archive), "rb") as f:
            self.assertEqual(contents(f.read()), contents(before.pop(archive)))
        after.pop(archive)
        self.assertEqual(after, before)
        # Run again, it has nothing to undo: it is gone.
        self.assertNotEqual(gsmod("uninstall", host_path(uninstaller), check=False).returncode, 0)

    def test_refusals_change_nothing(self):
        self.make_archive([("cheetah.dff", noise(2, 4100))])
        cases = [
            ([("x.txt", "..\\..\\escaped.txt", b"x")], EDITS, "leaves the game folder"),
            ([("x.txt", "models\\gta3.img\\a_name_much_longer_than_23.dff", b"x")], EDITS, "23 ASCII"),
            ([("x.txt", "x.txt", b"x")], [("data\\vehicles.ide", "445, admiral, admiral, car, ADMIRAL, ADMIRAL, nosuch",
                                              EDITS[0][2])], "No line"),
        ]
        before = snapshot(self.game)
        for files, edits, message in cases:
            with self.subTest(message=message):
                result = self.install(self.make_setup(files, edits), "--model", "cheetah", check=False)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr.decode(errors="replace"))
                self.assertEqual(snapshot(self.game), before)

    def test_a_second_installation_is_refused(self):
        self.make_archive([("cheetah.dff", noise(2, 4100))])
        setup = self.make_setup([("admiral.dff", "models\\gta3.img\\admiral.dff", noise(10, 7000))])
        self.install(setup, "--model", "cheetah")
        installed = snapshot(self.game)
        result = self.install(setup, "--model", "cheetah", check=False)
        self.assertEqual(result.returncode, 1)
        self.assertIn("uninstall", result.stderr.decode(errors="replace"))
        self.assertEqual(snapshot(self.game), installed)

    def test_manual_mode_extracts_into_its_own_folder(self):
        self.make_archive([("cheetah.dff", noise(2, 4100))])
        before = snapshot(self.game)
        out = self.path("out")
        os.makedirs(out)
        setup = self.make_setup([("admiral.dff", "models\\gta3.img\\admiral.dff", b"dff")])
        gsmod("install", host_path(setup), "--install-path", host_path(out), "--manual", "--model", "cheetah")
        extracted = os.path.join(out, "admiral-classic-admiral-classic-1")
        with open(os.path.join(extracted, "models", "gta3.img", "cheetah.dff"), "rb") as f:
            self.assertEqual(f.read(), b"dff")
        with open(os.path.join(extracted, "README.txt"), "rb") as f:
            readme = f.read().decode()
        self.assertIn("to location models\\gta3.img\\cheetah.dff\r\n", readme)
        self.assertIn("In the file data\\carcols.dat, replace", readme)
        self.assertEqual(snapshot(self.game), before)


@unittest.skipIf(WINE or not SHIM, "kills need the preloaded library of the native build")
class KilledInstallationsAreUndone(InstallTest):
    def test_kill_at_every_file_call(self):
        # An archive with a full directory, so that room is made by moving files.
        stock = [(f"model{i:02}.dff", noise(i, 3000 + 1500 * i)) for i in range(63)]
        stock[0] = ("cheetah.dff", noise(0, 3000))
        self.make_archive(stock)
        files = [("admiral.dff", "models\\gta3.img\\admiral.dff", noise(10, 900 * 1024)),
                 ("admiral.txd", "models\\gta3.img\\admiral.txd", noise(11, 300 * 1024)),
                 ("extra.dff", "models\\gta3.img\\extra.dff", noise(12, 5000)),
                 ("readme.txt", "readme_admiral.txt", b"read me")]
        setup = self.make_setup(files)
        pristine = self.path("pristine")
        shutil.copytree(self.game, pristine)
        before = snapshot(pristine)

        def run(at, half):
            shutil.rmtree(self.game)
            shutil.copytree(pristine, self.game)
            env = dict(os.environ, LD_PRELOAD=SHIM, GS_KILL_AT=str(at), GS_KILL_COUNT=self.path("count"))
            if half:
                env["GS_KILL_HALF"] = "1"
            command = [os.environ["GSMOD"], "install", setup, "--install-path", self.game, "--model", "cheetah"]
            return subprocess.run(command, env=env, capture_output=True, timeout=120)

        result = run(0, False)
        self.assertEqual(result.returncode, 0, result.stderr)
        installed = {k: v for k, v in snapshot(self.game).items() if not k.startswith("Gearsmithy uninstallers")}
        with open(self.path("count")) as f:
            count, kinds = f.read().split("\n")[:2]
        calls = int(count)
        self.assertGreater(calls, 20)
        # The registry record of each finished run is not under test here.
        undone = finished = 0
        for at in range(1, calls + 1):
            for half in (False, True) if kinds[at - 1:at] == "w" else (False,):
                with self.subTest(call=at, half=half):
                    os.environ["GEARSMITHY_REGISTRY"] = self.path(f"registry-{at}-{half}.sqlite3")
                    self.assertNotEqual(run(at, half).returncode, 0)
                    gsmod("recover", self.game)
                    now = snapshot(self.game)
                    if now == before:
                        undone += 1
                    else:
                        finished += 1
                        self.assertEqual({k: v for k, v in now.items()
                                          if not k.startswith("Gearsmithy uninstallers")}, installed)
                        self.assertIn("Gearsmithy uninstallers/uninstall-[cheetah]-setup.exe", now)
        self.assertGreater(undone, 0)


@unittest.skipIf(WINE or not SHIM, "kills need the preloaded library of the native build")
class KilledUninstallationsAreUndone(InstallTest):
    def test_kill_at_every_file_call(self):
        stock = [(f"model{i:02}.dff", noise(i, 3000 + 1500 * i)) for i in range(20)]
        stock[0] = ("cheetah.dff", noise(0, 3000))
        self.make_archive(stock)
        with open(os.path.join(self.game, "models", "gta3.img"), "rb") as f:
            stock_entries = contents(f.read())
        setup = self.make_setup([("admiral.dff", "models\\gta3.img\\admiral.dff", noise(10, 300 * 1024)),
                                 ("extra.dff", "models\\gta3.img\\extra.dff", noise(12, 5000)),
                                 ("readme.txt", "readme_admiral.txt", b"read me")])
        self.install(setup, "--model", "cheetah")
        installed_copy = self.path("installed")
        shutil.copytree(self.game, installed_copy)
        installed = snapshot(installed_copy)
        registry = os.environ["GEARSMITHY_REGISTRY"]
        shutil.copyfile(registry, self.path("registry-installed"))
        uninstaller = os.path.join(self.game, "Gearsmithy uninstallers", "uninstall-[cheetah]-setup.exe")

        def run(at, half):
            shutil.rmtree(self.game)
            shutil.copytree(installed_copy, self.game)
            # Each run starts from the same record of the installation (and no
            # journal a killed run left beside the database).
            for leftover in ("-wal", "-shm", "-journal"):
                if os.path.exists(registry + leftover):
                    os.remove(registry + leftover)
            shutil.copyfile(self.path("registry-installed"), registry)
            env = dict(os.environ, LD_PRELOAD=SHIM, GS_KILL_AT=str(at), GS_KILL_COUNT=self.path("count"))
            if half:
                env["GS_KILL_HALF"] = "1"
            return subprocess.run([os.environ["GSMOD"], "uninstall", uninstaller], env=env, capture_output=True,
                                  timeout=120)

        self.assertEqual(run(0, False).returncode, 0)
        with open(self.path("count")) as f:
            count, kinds = f.read().split("\n")[:2]
        calls = int(count)
        self.assertGreater(calls, 10)
        undone = 0
        for at in range(1, calls + 1):
            for half in (False, True) if kinds[at - 1:at] == "w" else (False,):
                with self.subTest(call=at, half=half):
                    self.assertNotEqual(run(at, half).returncode, 0)
                    gsmod("recover", self.game)
                    now = snapshot(self.game)
                    if now == installed:
                        undone += 1
                        continue
                    # Cut off after the commit: the mod is gone, only the
                    # uninstaller's own removal may be left undone.
                    with open(os.path.join(self.game, "models", "gta3.img"), "rb") as f:
                        self.assertEqual(contents(f.read()), stock_entries)
                    self.assertNotIn("readme_admiral.txt", now)
        self.assertGreater(undone, 0)
