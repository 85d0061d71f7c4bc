// The shared library itself. Its three exported functions live with their
// subsystems (GetFilterInfo in model/, ZV_Import in import/, ZV_Export in
// export/); everything else stays hidden.
