"""A private virtual display for the engine tools, and where the movie harness's window lies on it."""
import contextlib
import os
import subprocess
import time


def free_display(first=90):
    n = first
    while os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
        n += 1
    return f":{n}"


@contextlib.contextmanager
def virtual_display(display=None):
    """Starts Xvfb (on the first free display unless one is named), waits until it answers, and
    yields an environment for programs to run on it; the server is stopped afterwards."""
    display = display or free_display()
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=display, KOVI_HARNESS_NO_GPU="1")
    try:
        for _ in range(200):
            if subprocess.run(["xdpyinfo"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                break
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
