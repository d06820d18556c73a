// Only there to carry the precompiled headers the tests share.
