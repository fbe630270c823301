namespace lectern::app {}
