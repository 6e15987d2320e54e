#!/usr/bin/env python3
"""Loads each of marbelo-page's completion scripts, as installed under a
prefix, into its own shell and completes with it as a user's Tab would:
an option from its prefix (--outp), and a file name after -o.

    check_completions.py PREFIX    (PREFIX/share/bash-completion/completions/marbelo-page,
                                    PREFIX/share/zsh/vendor-completions/_marbelo-page,
                                    PREFIX/share/fish/vendor_completions.d/marbelo-page.fish)

bash: bash-completion loaded, `complete -p` names the function, which is
called with COMP_WORDS as bash calls it. zsh: an interactive zsh on a
pseudo-terminal, compinit on the installed folder, Tab typed, and the line
read back through a widget. fish: `complete -C`. Prints one line a check;
exit status 1 if any failed.
"""
import os
import pathlib
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time

from check_report import finish, report

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
FILE = "only-file.txt"  # the one file of the scratch folder whose name starts with "on"


def bash(script, scratch):
    def complete(words, line=None):
        line = line or " ".join(words)
        program = f"""
source {BASH_COMPLETION}
source "$1"
function=$(complete -p marbelo-page | sed -n 's/.* -F \\([^ ]*\\) .*/\\1/p')
[ -n "$function" ] || {{ echo "no completion function for marbelo-page"; exit 1; }}
COMP_WORDS=({" ".join(words)})
COMP_CWORD=$((${{#COMP_WORDS[@]}} - 1))
COMP_LINE="{line}"
COMP_POINT=${{#COMP_LINE}}
"$function" marbelo-page "${{COMP_WORDS[COMP_CWORD]}}" "${{COMP_WORDS[COMP_CWORD-1]}}"
printf '%s\\n' "${{COMPREPLY[@]}}"
"""
        done = subprocess.run(["bash", "--norc", "--noprofile", "-c", program, "bash", str(script)], cwd=scratch,
                              capture_output=True, text=True, timeout=60)
        return done.stdout.split()
    report("bash completes --outp", complete(["marbelo-page", "--outp"]), ["--output"])
    report("bash completes a file after -o", complete(["marbelo-page", "-o", "on"]), [FILE])
    # bash splits --output=on at "=", as COMP_WORDBREAKS has it.
    report("bash completes a file after --output=", complete(["marbelo-page", "--output", "=", "on"], "marbelo-page --output=on"),
           [FILE])


def zsh(script, scratch):
    folder = script.parent
    pid, terminal = pty.fork()
    if pid == 0:
        os.chdir(scratch)
        os.environ.update(HOME=str(scratch), TERM="dumb", PS1="", RPS1="")
        os.execvp("zsh", ["zsh", "-f", "-i"])
    output = b""

    def send(text):
        os.write(terminal, text.encode())

    def read_until(marker, seconds=20):
        nonlocal output
        deadline = time.monotonic() + seconds
        while marker not in output and time.monotonic() < deadline:
            ready, _, _ = select.select([terminal], [], [], 0.2)
            if ready:
                try:
                    output += os.read(terminal, 4096)
                except OSError:
                    break
        found = marker in output
        taken, output = (output.split(marker, 1) + [b""])[:2] if found else (output, b"")
        return taken if found else None

    try:
        # The installed folder first on fpath; the line shown back between
        # markers, by a widget bound to Ctrl+T.
        send(f"fpath=({folder} $fpath); autoload -Uz compinit; compinit -u -D; "
             "unsetopt beep; zstyle ':completion:*' menu no; "
             "show() {{ zle -I; print -r -- \"<<$BUFFER>>\" }}; zle -N show; bindkey '^T' show; "
             "print RE''ADY\n")  # the echoed line holds no READY, its output does
        if read_until(b"READY\r\n") is None:
            report("zsh starts with the completion loaded", "no answer", "READY")
            return

        def complete(line):
            send(line + "\t\x14")
            shown = read_until(b">>")
            send("\x15")  # the line killed for the next
            if shown is None:
                return None
            return shown.rsplit(b"<<", 1)[-1].decode()

        report("zsh completes --outp", complete("marbelo-page --outp"), "marbelo-page --output=")
        report("zsh completes a file after -o", complete("marbelo-page -o on"), f"marbelo-page -o {FILE} ")
    finally:
        send("exit\n")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            finished, _ = os.waitpid(pid, os.WNOHANG)
            if finished:
                break
            time.sleep(0.1)
        else:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
        os.close(terminal)


def fish(script, scratch):
    def complete(line):
        done = subprocess.run(["fish", "--no-config", "-c", f"source {script}; complete -C '{line}'"], cwd=scratch,
                              capture_output=True, text=True, timeout=60, env={**os.environ, "HOME": str(scratch)})
        return [entry.split("\t")[0] for entry in done.stdout.splitlines()]
    report("fish completes --outp", complete("marbelo-page --outp"), ["--output"])
    report("fish completes a file after -o", complete("marbelo-page -o on"), [FILE])


def main(arguments):
    if len(arguments) != 1:
        sys.exit("usage: check_completions.py PREFIX")
    share = pathlib.Path(arguments[0]).resolve() / "share"
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="marbelo-completions-"))
    try:
        (scratch / FILE).write_text("")
        (scratch / "other.txt").write_text("")
        for name, check, script in [("bash", bash, share / "bash-completion/completions/marbelo-page"),
                                    ("zsh", zsh, share / "zsh/vendor-completions/_marbelo-page"),
                                    ("fish", fish, share / "fish/vendor_completions.d/marbelo-page.fish")]:
            if not script.is_file():
                report(f"{name}'s completion is installed", "missing", str(script))
            elif shutil.which(name) is None:
                report(f"{name} is there to load its completion", "missing", name)
            else:
                check(script, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main(sys.argv[1:])
