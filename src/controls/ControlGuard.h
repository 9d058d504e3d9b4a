#pragma once

#include <functional>

// Runs the body of a Qt event handler or slot so that no exception leaves it: a silent abort ends
// quietly, any other failure is shown through the program's message dialog.
void RunGuarded(const std::function<void()>& body);
