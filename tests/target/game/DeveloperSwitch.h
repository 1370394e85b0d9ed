// A developer switch ("-quicknewgame", "-xamroad") on the command line of
// an application of its own while the object lives; the application before
// it is current again afterwards.
#pragma once

#include "common/engine/core/EApp.h"

#include <string>

class DeveloperSwitch {
public:
    explicit DeveloperSwitch(const char* name) : m_switch(name) { m_app.SetArgs(2, m_argv); }
    ~DeveloperSwitch() { _pApp = m_previous; }
    DeveloperSwitch(const DeveloperSwitch&) = delete;
    DeveloperSwitch& operator=(const DeveloperSwitch&) = delete;

private:
    EApp* const m_previous = _pApp;
    std::string m_program = "voks";
    std::string m_switch;
    char* m_argv[2] = {m_program.data(), m_switch.data()};
    EApp m_app;
};
