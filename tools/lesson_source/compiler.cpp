// The lesson compiler (being written).
