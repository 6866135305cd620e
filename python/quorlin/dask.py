"""Dask bags of TCS samples (filled in below)."""
