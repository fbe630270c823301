// The test kit is assembled by several developers; this file is replaced by the test host.
