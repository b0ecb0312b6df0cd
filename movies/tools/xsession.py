"""A private virtual display for the engine tools, and where the movie harness's window lies on it."""
import contextlib
import os
import subprocess
import time


@contextlib.contextmanager
def virtual_display(display=None):
    """Starts Xvfb (on a free display of the server's own choosing unless one is named), waits until
    it answers, and yields an environment for programs to run on it; the server is stopped
    afterwards. The server picks the number itself: two checks started at once never share one."""
    command = ["Xvfb", "-screen", "0", "1280x800x24", "-nolisten", "tcp"]
    if display:
        xvfb = subprocess.Popen([*command, display], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    else:
        # Xvfb writes the number once it accepts connections.
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen([*command, "-displayfd", str(write_end)], pass_fds=(write_end,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            xvfb.wait()
            raise RuntimeError("Xvfb did not start")
        display = ":" + number
    env = dict(os.environ, DISPLAY=display, KOVI_HARNESS_NO_GPU="1")
    try:
        while subprocess.run(["xdpyinfo"], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL).returncode != 0:
            if xvfb.poll() is not None:
                raise RuntimeError(f"Xvfb on {display} ended")
            time.sleep(0.05)
        yield env
    finally:
        xvfb.terminate()
        xvfb.wait()


def harness_origin(env):
    """The screen position of the movie harness's window, once it is shown."""
    wid = subprocess.run(["xdotool", "search", "--sync", "--name", "movie harness"], env=env,
                         capture_output=True, text=True).stdout.split()[0]
    geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env,
                         capture_output=True, text=True).stdout
    pos = dict(p.split("=") for p in geo.split())
    return int(pos["X"]), int(pos["Y"])
