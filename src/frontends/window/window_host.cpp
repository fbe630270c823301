// The window front-end (being written).
