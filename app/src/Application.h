#pragma once

namespace lumaro {

// The program's entry: composes the services and the models, then runs the main loop.
int runApplication(int argc, char **argv);

} // namespace lumaro
