namespace lectern::frontends::headless {}
