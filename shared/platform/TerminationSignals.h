#pragma once
// SIGTERM and SIGINT end the event loop, so the app shuts down as if the user had quit: the
// model is destroyed and stops its reads.

void quitOnTerminationSignals();
