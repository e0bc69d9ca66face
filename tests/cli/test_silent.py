"""The installer program run silently: a setup made with gsmod attach installs
into a fixture game folder and its uninstaller puts the folder back as it was;
every refusal and failure has its exit code and changes nothing."""
import os
import shutil
import subprocess
import time
import unittest

from gsmod_runner import WINE, gsmod, host_path, run_program
from img_format import contents
from test_install import EDITS, InstallTest, noise, snapshot

INSTALLER = os.environ.get("GS_INSTALLER")

EXIT_BAD_ARGUMENTS, EXIT_GAME_RUNNING, EXIT_INSTALL_FAILED, EXIT_UNINSTALL_FAILED = 2, 3, 4, 5
STOCK = [("admiral.dff", noise(1, 5000)), ("cheetah.dff", noise(2, 4100)), ("cheetah.txd", noise(3, 2048))]
MOD = [("admiral.dff", "models\\gta3.img\\admiral.dff", noise(10, 7000)),
       ("new.txd", "models\\gta3.img\\brandnew.txd", noise(12, 3000)),
       ("readme.txt", "readme_admiral.txt", b"read me")]
UNINSTALLER = os.path.join("Gearsmithy uninstallers", "uninstall-[cheetah]-setup.exe")


@unittest.skipUnless(INSTALLER, "needs the installer program")
class SilentRuns(InstallTest):
    def setUp(self):
        super().setUp()
        # The single-instance guard of this test's own session.
        os.makedirs(self.path("session"))
        os.environ["XDG_RUNTIME_DIR"] = self.path("session")
        self.make_archive(STOCK)

    def make_setup(self, files, edits=EDITS, mod_id="admiral-classic-1"):
        """The installer program with the mod attached, as a modder ships it."""
        super().make_setup(files, edits, mod_id)
        shutil.copy(INSTALLER, self.path("installer.exe"))
        gsmod("attach", host_path(self.path("installer.exe")), host_path(self.path("mod.gsrc")), "-o",
              host_path(self.path("setup.exe")))
        os.chmod(self.path("setup.exe"), 0o755)
        return self.path("setup.exe")

    def run_silently(self, program, *args):
        return run_program(program, "--silent", *args)

    def install_silently(self, setup, *args):
        return self.run_silently(setup, "--install-path", host_path(self.game), "--model", "cheetah", *args)

    def assertExit(self, result, code):
        self.assertEqual(result.returncode, code, result.stderr.decode(errors="replace"))

    def wait_until(self, condition):
        """The uninstaller deletes itself once it has ended: at once natively,
        a moment later under Windows."""
        for _ in range(300):
            if condition():
                return True
            time.sleep(0.1)
        return condition()

    def test_install_then_uninstall_silently_restores_the_game(self):
        before = snapshot(self.game)
        setup = self.make_setup(MOD)
        result = self.install_silently(setup)
        self.assertExit(result, 0)
        lines = result.stdout.decode().splitlines()
        self.assertTrue(lines and all(line.split(" ", 1)[0].isdigit() for line in lines), lines)
        self.assertEqual(lines[-1].split(" ", 1)[0], "100")
        with open(os.path.join(self.game, "models", "gta3.img"), "rb") as f:
            self.assertEqual(contents(f.read())["CHEETAH.DFF"][:7000], noise(10, 7000))

        uninstaller = os.path.join(self.game, UNINSTALLER)
        self.assertExit(self.run_silently(uninstaller), 0)
        gone = self.wait_until(lambda: not os.path.exists(os.path.join(self.game, "Gearsmithy uninstallers")))
        self.assertTrue(gone, [n for n in snapshot(self.game) if n.startswith("Gearsmithy")])
        after = snapshot(self.game)
        archive = os.path.join("models", "gta3.img")
        self.assertEqual(contents(after.pop(archive)), contents(before.pop(archive)))
        self.assertEqual(after, before)

    def test_refusals_have_their_exit_codes_and_change_nothing(self):
        setup = self.make_setup(MOD)
        empty = self.path("not-a-game")
        os.makedirs(empty)
        cases = [
            ("unknown option", ["--install-path", host_path(self.game), "--bogus"], EXIT_BAD_ARGUMENTS, "unknown argument"),
            ("relative folder", ["--install-path", "game"], EXIT_BAD_ARGUMENTS, "SETTINGS_INVALID"),
            ("model not offered", ["--install-path", host_path(self.game), "--model", "..\\evil"], EXIT_BAD_ARGUMENTS,
             "SETTINGS_INVALID"),
            ("language not offered", ["--install-path", host_path(self.game), "--language", "xx"], EXIT_BAD_ARGUMENTS,
             "SETTINGS_INVALID"),
            ("folder without the game", ["--install-path", host_path(empty)], EXIT_BAD_ARGUMENTS, "FOLDER_INVALID"),
            # The error in the player's language.
            ("in Russian", ["--install-path", host_path(empty), "--language", "ru"], EXIT_BAD_ARGUMENTS,
             "Мод нельзя установить в выбранную папку"),
        ]
        before = snapshot(self.game)
        for name, args, code, message in cases:
            with self.subTest(name):
                result = self.run_silently(setup, *args)
                self.assertExit(result, code)
                self.assertIn(message, result.stderr.decode(errors="replace"))
                self.assertEqual(snapshot(self.game), before)
                self.assertEqual(os.listdir(empty), [])

    def test_a_failed_installation_is_rolled_back(self):
        missing_line = [("data\\vehicles.ide", "445, admiral, admiral, car, ADMIRAL, ADMIRAL, nosuch", EDITS[0][2])]
        setup = self.make_setup(MOD, missing_line)
        before = snapshot(self.game)
        result = self.install_silently(setup)
        self.assertExit(result, EXIT_INSTALL_FAILED)
        self.assertIn("INSTALLER_ERROR", result.stderr.decode(errors="replace"))
        self.assertEqual(snapshot(self.game), before)

    def test_a_failed_uninstallation_leaves_the_installed_game(self):
        setup = self.make_setup(MOD)
        self.assertExit(self.install_silently(setup), 0)
        # Changed by hand since the installation: a silent run does not force.
        self.write("game/readme_admiral.txt", b"edited")
        installed = snapshot(self.game)
        result = self.run_silently(os.path.join(self.game, UNINSTALLER))
        self.assertExit(result, EXIT_UNINSTALL_FAILED)
        self.assertIn("UNINSTALLER_ERROR", result.stderr.decode(errors="replace"))
        self.assertEqual(snapshot(self.game), installed)

    @unittest.skipIf(WINE, "a stand-in game process needs a native program")
    def test_a_running_game_stops_both_roles(self):
        setup = self.make_setup(MOD)
        self.assertExit(self.install_silently(setup), 0)
        installed = snapshot(self.game)
        # Windows does not tell executable names apart by letter case.
        game = self.path("GTA_SA.EXE")
        shutil.copy(shutil.which("sleep"), game)
        process = subprocess.Popen([game, "30"])
        try:
            time.sleep(0.3)
            self.assertExit(self.run_silently(os.path.join(self.game, UNINSTALLER)), EXIT_GAME_RUNNING)
            self.assertEqual(snapshot(self.game), installed)
            # Manual mode changes nothing in the game folder and may run.
            out = self.path("out")
            os.makedirs(out)
            self.assertExit(self.run_silently(setup, "--manual", "--install-path", host_path(out)), 0)
            self.assertTrue(os.path.exists(os.path.join(out, "admiral-classic-admiral-classic-1", "README.txt")))
        finally:
            process.kill()
            process.wait()

    def test_a_damaged_package_is_refused(self):
        setup = self.make_setup(MOD)
        with open(setup, "r+b") as f:
            data = f.read()
            at = data.index(noise(10, 7000)[:64]) + 10  # inside a file of the mod
            f.seek(at)
            f.write(bytes([data[at] ^ 0xFF]))
        before = snapshot(self.game)
        result = self.install_silently(setup)
        self.assertExit(result, 1)
        self.assertIn("GSRC_INVALID", result.stderr.decode(errors="replace"))
        self.assertEqual(snapshot(self.game), before)

    def test_help(self):
        result = run_program(INSTALLER, "--help")
        self.assertExit(result, 0)
        self.assertIn(b"--install-path DIR", result.stdout)
