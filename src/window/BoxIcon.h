#pragma once

// The icon of a message box: information, or a warning of something that went wrong.
enum class BoxIcon {
    Information,
    Exclamation,
};
