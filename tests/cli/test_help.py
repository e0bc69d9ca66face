"""gsmod explains itself when asked, on standard output and with success; a
command it does not know is still a usage error."""
from gsmod_runner import GsmodTest, gsmod


class HelpTest(GsmodTest):
    def test_asking_for_help_prints_the_usage(self):
        for args in (["--help"], ["-h"], ["help"], ["ls", "--help"], ["img", "--help"], ["cat", "FILE", "--help"]):
            with self.subTest(args=args):
                result = gsmod(*args, check=False)
                self.assertEqual(result.returncode, 0, result.stderr)
                out = result.stdout.decode()
                self.assertTrue(out.startswith("usage: gsmod COMMAND"), out)
                for command in ("ls", "cat", "pack", "img", "help"):
                    self.assertIn("\n  gsmod " + command + " ", out)
                self.assertEqual(result.stderr, b"")

    def test_an_unknown_command_or_none_is_a_usage_error(self):
        for args in (["--helpme"], ["frobnicate"], []):
            with self.subTest(args=args):
                result = gsmod(*args, check=False)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertIn("usage: gsmod COMMAND", result.stderr.decode())
