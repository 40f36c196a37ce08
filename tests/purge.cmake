# The purge prompts end to end: a real ZOV__SYS data file, answered through the automation interface.
zov_unit_tests(purge_prompts_tests tests/purge zov zovrt)
