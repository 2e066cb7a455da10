"""The Ardour guest check's parts (tools/ardour_guest_check.py runs them)."""
