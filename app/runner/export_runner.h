#pragma once

namespace export_esg {

// The whole command-line runner: its options, the configuration, the one-off run of the named kinds
// and the schedule. Returns the process's exit status.
int run_export_runner(int argc, char** argv);

} // namespace export_esg
