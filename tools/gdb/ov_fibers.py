# gdb commands for the console threads, which run as fibers: gdb sees only the
# host threads, so a fiber that is not running has no frames of its own there.
#
#   source tools/gdb/ov_fibers.py
#   ov-fibers           every console thread: record, priority, state, saved context
#   ov-fiber-bt RECORD  backtrace of a thread that is not running, from its saved
#                       context (RECORD is an OSThread* expression or address)
#
# Needs a build with full debug information (the `debug` preset) and a live
# process: the backtrace borrows the selected host thread's registers and puts
# them back afterwards.
import gdb

# What a switch leaves at the saved context: MXCSR and x87 control word, the
# callee-saved registers, then the address the switch returns to.
SAVED_REGISTERS = (("r12", 0x08), ("r13", 0x10), ("r14", 0x18), ("r15", 0x20), ("rbx", 0x28), ("rbp", 0x30))
RETURN_ADDRESS = 0x38
FRAME_SIZE = 0x40

STATES = {0: "none", 1: "ready", 2: "waiting", 3: "ended"}


def scheduler():
    return gdb.parse_and_eval("'os_internal::Sched()::s'").dereference()


def read_word(address):
    memory = gdb.selected_inferior().read_memory(address, 8)
    return int.from_bytes(bytes(memory), "little")


def saved_context(record):
    host = record["host"]
    if int(host) == 0:
        return 0
    return int(host["context"]["saved"])


class Fibers(gdb.Command):
    """List every console thread with its priority, state and saved context."""

    def __init__(self):
        super().__init__("ov-fibers", gdb.COMMAND_STACK)

    def invoke(self, argument, from_tty):
        s = scheduler()
        current = int(s["current"])
        thread = s["first"]
        while int(thread) != 0:
            record = thread.dereference()
            kind = "attached" if bool(record["attached"]) else "created"
            mark = " holds the token" if int(thread) == current else ""
            saved = saved_context(record)
            where = "running or never started" if saved == 0 else "saved at 0x%x" % saved
            gdb.write("(OSThread*) 0x%x  %s  priority %d  %s  %s%s\n" % (
                int(thread), kind, int(record["priority"]), STATES.get(int(record["state"]), "?"), where, mark))
            thread = record["allNext"]


class FiberBacktrace(gdb.Command):
    """Print the backtrace of a console thread that is not running."""

    def __init__(self):
        super().__init__("ov-fiber-bt", gdb.COMMAND_STACK)

    def invoke(self, argument, from_tty):
        record = gdb.parse_and_eval("(OSThread*)(%s)" % argument).dereference()
        saved = saved_context(record)
        if saved == 0:
            gdb.write("that thread is running, ended or never started: it has no saved context\n")
            return
        gdb.execute("select-frame 0")
        names = [name for name, _ in SAVED_REGISTERS] + ["rsp", "rip"]
        kept = {name: int(gdb.parse_and_eval("$" + name)) for name in names}
        try:
            for name, offset in SAVED_REGISTERS:
                gdb.execute("set $%s = 0x%x" % (name, read_word(saved + offset)))
            gdb.execute("set $rip = 0x%x" % read_word(saved + RETURN_ADDRESS))
            gdb.execute("set $rsp = 0x%x" % (saved + FRAME_SIZE))
            gdb.execute("backtrace")
        finally:
            for name in names:
                gdb.execute("set $%s = 0x%x" % (name, kept[name]))
            gdb.execute("select-frame 0")


Fibers()
FiberBacktrace()
