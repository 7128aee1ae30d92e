#!/usr/bin/env python3
# browse_page.py: opens a page in headless Chromium over its DevTools pipe, at a
# desktop width and at a phone's, and reports what a reader would meet: the
# rendered text, the pecking order's rows, the widths, every request, every
# console error, exception and dialog; it takes a screenshot at each width.
# The whole-session test that calls it judges the report.
#
# usage: browse_page.py PAGE SHOTS_PREFIX
# Each line of the report is a tab-separated record:
#   width   NAME  VIEWPORT  SCROLL_WIDTH      the page's width against the window's
#   wide    NAME  WHAT                         an element past the window's right edge
#   images  NAME  LOADED  TOTAL                pictures that loaded
#   scripts NAME  COUNT  HANDLERS              script elements, on* attributes
#   request URL                                 every request the page made
#   error   TEXT                                a console error, exception or failed load
#   dialog  TEXT                                a dialog some script opened
#   row     CELL  CELL ...                      a row of the pecking order (desktop)
#   text    LINE                                a line of the rendered text (desktop)
import base64
import fcntl
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

CHROMIUM = "/usr/bin/chromium"
WIDTHS = [("desktop", 1280, 900, False), ("phone", 390, 844, True)]


class Browser:
    def __init__(self, profile):
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()

        def wire():
            # Moved out of the way first, in case either already sits on 3 or 4.
            high_r = fcntl.fcntl(to_child_r, fcntl.F_DUPFD, 10)
            high_w = fcntl.fcntl(from_child_w, fcntl.F_DUPFD, 10)
            os.dup2(high_r, 3)
            os.dup2(high_w, 4)

        args = [CHROMIUM, "--headless", "--remote-debugging-pipe", "--disable-gpu", "--no-first-run",
                "--no-default-browser-check", "--disable-extensions", "--user-data-dir=" + profile, "about:blank"]
        # The sandbox cannot start as root; a plain user keeps it.
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.proc = subprocess.Popen(args, preexec_fn=wire, pass_fds=(3, 4),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self.next_id = 0
        self.buffer = b""
        self.events = []

    def send(self, method, params=None, session=None):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        os.write(self.to_child, json.dumps(msg).encode() + b"\0")
        return self.next_id

    def read_message(self, deadline):
        while b"\0" not in self.buffer:
            left = deadline - time.time()
            if left <= 0:
                raise TimeoutError("the browser did not answer")
            ready, _, _ = select.select([self.from_child], [], [], left)
            if ready:
                chunk = os.read(self.from_child, 1 << 16)
                if not chunk:
                    raise EOFError("the browser closed its pipe")
                self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, params=None, session=None, timeout=30):
        wanted = self.send(method, params, session)
        deadline = time.time() + timeout
        while True:
            msg = self.read_message(deadline)
            if msg.get("id") == wanted:
                if "error" in msg:
                    raise RuntimeError(method + ": " + json.dumps(msg["error"]))
                return msg.get("result", {})
            self.on_event(msg)

    def on_event(self, msg):
        if "method" not in msg:
            return
        self.events.append(msg)
        # A dialog holds the page until it is answered: it is closed at once, and reported.
        if msg["method"] == "Page.javascriptDialogOpening":
            self.send("Page.handleJavaScriptDialog", {"accept": True}, msg.get("sessionId"))

    def wait_event(self, method, timeout=30):
        deadline = time.time() + timeout
        for i, e in enumerate(self.events):
            if e["method"] == method:
                return self.events.pop(i)
        while True:
            msg = self.read_message(deadline)
            if msg.get("method") == method:
                return msg
            self.on_event(msg)

    def close(self):
        try:
            self.send("Browser.close")
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()
            self.proc.wait()


def report(*fields):
    print("\t".join(str(f).replace("\t", " ").replace("\n", " ") for f in fields))


def judge_events(browser):
    """Reports the console errors, exceptions, failed loads, dialogs and requests seen so far."""
    for e in browser.events:
        m, p = e["method"], e.get("params", {})
        if m == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert"):
            report("error", "console: " + " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", [])))
        elif m == "Runtime.exceptionThrown":
            report("error", "exception: " + p.get("exceptionDetails", {}).get("text", ""))
        elif m == "Log.entryAdded" and p.get("entry", {}).get("level") == "error":
            report("error", "log: " + p["entry"].get("text", "") + " " + p["entry"].get("url", ""))
        elif m == "Network.loadingFailed":
            report("error", "failed load: " + p.get("errorText", ""))
        elif m == "Network.requestWillBeSent":
            report("request", p.get("request", {}).get("url", ""))
        elif m == "Page.javascriptDialogOpening":
            report("dialog", p.get("message", ""))
    browser.events = []


def evaluate(browser, session, expression):
    r = browser.call("Runtime.evaluate", {"expression": expression, "returnByValue": True}, session)
    if "exceptionDetails" in r:
        raise RuntimeError("evaluation failed: " + expression)
    return r["result"].get("value")


def main():
    page, shots = os.path.abspath(sys.argv[1]), sys.argv[2]
    profile = tempfile.mkdtemp(prefix="tv2-chromium-")
    browser = Browser(profile)
    try:
        target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Runtime", "Log", "Page", "Network"):
            browser.call(domain + ".enable", {}, session)
        for name, width, height, mobile in WIDTHS:
            browser.call("Emulation.setDeviceMetricsOverride",
                         {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile}, session)
            judge_events(browser)
            browser.call("Page.navigate", {"url": "file://" + page}, session)
            browser.wait_event("Page.loadEventFired")
            viewport = evaluate(browser, session, "window.innerWidth")
            scroll = evaluate(browser, session, "document.documentElement.scrollWidth")
            report("width", name, viewport, scroll)
            # What sticks out past the window's right edge, to say why it scrolls.
            for what in evaluate(browser, session,
                                 "[...document.body.querySelectorAll('*')].filter(e => e.getBoundingClientRect()"
                                 ".right > window.innerWidth + 0.5).slice(-5).map(e => e.tagName + '.' + e.className + "
                                 "' ' + Math.round(e.getBoundingClientRect().right) + ' ' + e.innerText.slice(0, 40))"):
                report("wide", name, what)
            loaded = evaluate(browser, session,
                              "[...document.images].filter(i => i.complete && i.naturalWidth > 0).length")
            report("images", name, loaded, evaluate(browser, session, "document.images.length"))
            handlers = evaluate(browser, session,
                                "[...document.querySelectorAll('*')].filter(e => [...e.attributes]"
                                ".some(a => a.name.toLowerCase().startsWith('on'))).length")
            report("scripts", name, evaluate(browser, session, "document.scripts.length"), handlers)
            size = browser.call("Page.getLayoutMetrics", {}, session)["cssContentSize"]
            shot = browser.call("Page.captureScreenshot",
                                {"format": "png", "captureBeyondViewport": True,
                                 "clip": {"x": 0, "y": 0, "width": size["width"], "height": size["height"],
                                          "scale": 1}}, session)
            with open(shots + "-" + name + ".png", "wb") as f:
                f.write(base64.b64decode(shot["data"]))
            if name == "desktop":
                rows = evaluate(browser, session,
                                "[...document.querySelectorAll('#pecking-order tbody tr')]"
                                ".map(r => [...r.cells].map(c => c.innerText))")
                for r in rows:
                    report("row", *r)
                for line in evaluate(browser, session, "document.body.innerText").split("\n"):
                    report("text", line)
        judge_events(browser)
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    if not os.access(CHROMIUM, os.X_OK):
        print("error\t" + CHROMIUM + " is not installed", flush=True)
        sys.exit(2)
    main()
