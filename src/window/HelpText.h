#pragma once

#include <QString>

// The message of the Help command, with its Windows-style line breaks kept as they are.
QString helpText();
